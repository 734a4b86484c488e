import { useMemo } from 'react';
import { createBrowserRouter, RouterProvider, Outlet } from 'react-router';
import { ROUTE_FILES, routeFileToPath, routeFileToPageKey } from './route-table';

function RootLayout() {
  return (
    <main style={{ fontFamily: 'system-ui, sans-serif', padding: 24 }}>
      <h1>Lurq</h1>
      <Outlet />
    </main>
  );
}

function EmptyScreen() {
  return null;
}

export function AppRoot() {
  const router = useMemo(() => {
    const children = ROUTE_FILES.filter((file) => routeFileToPageKey(file) !== null && file !== '+not-found').map(
      (file) => ({ path: routeFileToPath(file), element: <EmptyScreen /> }),
    );
    children.push({ path: '*', element: <EmptyScreen /> });
    return createBrowserRouter([{ path: '/', element: <RootLayout />, children }]);
  }, []);
  return <RouterProvider router={router} />;
}
