import { Suspense, useMemo, type ReactNode } from 'react';
import { createBrowserRouter, Outlet, RouterProvider, type RouteObject } from 'react-router';
import { RootLayout } from './layout/root-layout';
import { hasRouteScreen, keepsBelowAlive, routeScreen } from './route-screens';
import type { StackRootHandle } from './stack/screen-stack-view';
import { isLayoutFile, ROUTE_FILES, routeFileFolder, routeFileToPath, type RouteFile } from './route-table';
import AppBackground from './screens/app-background';

function screenElement(file: RouteFile): ReactNode {
  const Screen = routeScreen(file);
  return (
    <Suspense fallback={<AppBackground />}>
      <Screen />
    </Suspense>
  );
}

function isInside(folder: string, layoutFolder: string): boolean {
  return folder === layoutFolder || folder.startsWith(`${layoutFolder}/`);
}

/** Router tree from the route table: navigators wrap every page of their folder and below. */
export function buildRoutes(): RouteObject[] {
  const navigators = ROUTE_FILES.filter((file) => isLayoutFile(file) && file !== '_layout');
  const navigatorOf = (file: RouteFile): RouteFile | undefined =>
    navigators
      .filter((nav) => isInside(routeFileFolder(file), routeFileFolder(nav)))
      .sort((a, b) => b.length - a.length)[0];
  const childrenOf = new Map<RouteFile | undefined, RouteObject[]>();
  for (const file of ROUTE_FILES) {
    if (isLayoutFile(file)) continue;
    const route: RouteObject = {
      id: file,
      path: file === '+not-found' ? '*' : routeFileToPath(file),
      handle: { file },
      element: screenElement(file),
    };
    const parent = navigatorOf(file);
    childrenOf.set(parent, [...(childrenOf.get(parent) ?? []), route]);
  }
  const top = childrenOf.get(undefined) ?? [];
  for (const nav of navigators) {
    top.push({
      id: nav,
      handle: { file: nav },
      element: hasRouteScreen(nav) ? screenElement(nav) : <Outlet />,
      children: childrenOf.get(nav) ?? [],
    });
  }
  const handle: StackRootHandle & { file: string } = { file: '', routes: top, keepsBelowAlive };
  return [{ id: '_layout', element: <RootLayout />, handle, children: top }];
}

export function AppRoot() {
  const router = useMemo(() => createBrowserRouter(buildRoutes()), []);
  return <RouterProvider router={router} />;
}
