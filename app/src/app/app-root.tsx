import { BootMark, markBootStep } from '@lurq/core';
import { Suspense, useEffect, useMemo, type ReactNode } from 'react';
import { createBrowserRouter, Outlet, RouterProvider, type RouteObject } from 'react-router';
import { useAppServices } from './feature-api/app-services';
import type { FeatureRoute } from './feature-api/feature-manifest';
import { RootLayout } from './layout/root-layout';
import { createRouteScreens, type RouteScreens } from './route-screens';
import { FirstScreensContext, loadFirstScreens, type FirstScreens } from './stack/first-screens';
import type { StackRootHandle } from './stack/screen-stack-view';
import { isLayoutFile, ROUTE_FILES, routeFileFolder, routeFileToPath, type RouteFile } from './route-table';
import AppBackground from './screens/app-background';

let firstScreenDrawn = false;

/** Notes the first time a page's own screen is drawn; it commits with the screen, never with the stand-in. */
function FirstScreenMark() {
  useEffect(() => {
    if (firstScreenDrawn) return;
    firstScreenDrawn = true;
    markBootStep(BootMark.FIRST_SCREEN);
    // A frame's callbacks run before it is painted; the turn after them comes once it has been.
    globalThis.requestAnimationFrame?.(() => setTimeout(() => markBootStep(BootMark.FIRST_PAINT), 0));
  }, []);
  return null;
}

function screenElement(screens: RouteScreens, file: RouteFile, page = false): ReactNode {
  const Screen = screens.routeScreen(file);
  return (
    <Suspense fallback={<AppBackground />}>
      <Screen />
      {page ? <FirstScreenMark /> : null}
    </Suspense>
  );
}

function isInside(folder: string, layoutFolder: string): boolean {
  return folder === layoutFolder || folder.startsWith(`${layoutFolder}/`);
}

/** Router tree from the route table: navigators wrap every page of their folder and below. */
export function buildRoutes(screens: RouteScreens): RouteObject[] {
  const navigators = ROUTE_FILES.filter((file) => isLayoutFile(file) && file !== '_layout');
  // the innermost first: a file's navigator is the first whose folder holds it
  const innermostFirst = navigators
    .map((nav) => ({ nav, folder: routeFileFolder(nav) }))
    .sort((a, b) => b.nav.length - a.nav.length);
  const navigatorOf = (file: RouteFile): RouteFile | undefined => {
    const folder = routeFileFolder(file);
    return innermostFirst.find((entry) => isInside(folder, entry.folder))?.nav;
  };
  const childrenOf = new Map<RouteFile | undefined, RouteObject[]>();
  for (const file of ROUTE_FILES) {
    if (isLayoutFile(file)) continue;
    const route: RouteObject = {
      id: file,
      path: file === '+not-found' ? '*' : routeFileToPath(file),
      handle: { file },
      element: screenElement(screens, file, true),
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

export interface AppRouting {
  router: ReturnType<typeof createBrowserRouter>;
  firstScreens: FirstScreens;
}

/** The router over the page's location, with the screens that location shows already loading. */
export function createAppRouting(routes: ReadonlyMap<RouteFile, FeatureRoute>): AppRouting {
  const screens = createRouteScreens(routes);
  const router = createBrowserRouter(buildRoutes(screens));
  const files = router.state.matches.map((match) => match.route.id as RouteFile);
  return { router, firstScreens: loadFirstScreens(screens, files) };
}

/** The app's router; the page's entry makes it ahead of the first render (else it is made here). */
export function AppRoot({ routing }: { routing?: AppRouting }) {
  const { features } = useAppServices();
  const own = useMemo(() => routing ?? createAppRouting(features.routes), [routing, features]);
  return (
    <FirstScreensContext.Provider value={own.firstScreens}>
      <RouterProvider router={own.router} />
    </FirstScreensContext.Provider>
  );
}
