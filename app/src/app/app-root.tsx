import { Suspense, useMemo, type ReactNode } from 'react';
import { createBrowserRouter, Outlet, RouterProvider, type RouteObject } from 'react-router';
import { useAppServices } from './feature-api/app-services';
import { RootLayout } from './layout/root-layout';
import { createRouteScreens, type RouteScreens } from './route-screens';
import type { StackRootHandle } from './stack/screen-stack-view';
import { isLayoutFile, ROUTE_FILES, routeFileFolder, routeFileToPath, type RouteFile } from './route-table';
import AppBackground from './screens/app-background';

function screenElement(screens: RouteScreens, file: RouteFile): ReactNode {
  const Screen = screens.routeScreen(file);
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
export function buildRoutes(screens: RouteScreens): RouteObject[] {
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
      element: screenElement(screens, file),
    };
    const parent = navigatorOf(file);
    childrenOf.set(parent, [...(childrenOf.get(parent) ?? []), route]);
  }
  const top = childrenOf.get(undefined) ?? [];
  for (const nav of navigators) {
    top.push({
      id: nav,
      handle: { file: nav },
      element: screens.hasRouteScreen(nav) ? screenElement(screens, nav) : <Outlet />,
      children: childrenOf.get(nav) ?? [],
    });
  }
  const handle: StackRootHandle & { file: string } = {
    file: '',
    routes: top,
    keepsBelowAlive: screens.keepsBelowAlive,
  };
  return [{ id: '_layout', element: <RootLayout />, handle, children: top }];
}

export function AppRoot() {
  const { features } = useAppServices();
  const router = useMemo(() => createBrowserRouter(buildRoutes(createRouteScreens(features.routes))), [features]);
  return <RouterProvider router={router} />;
}
