import { lazy, type ComponentType } from 'react';
import type { FeatureRoute } from './feature-api/feature-manifest';
import type { RouteFile } from './route-table';
import AppBackground from './screens/app-background';

export interface RouteScreens {
  hasRouteScreen(file: RouteFile): boolean;
  /** The screen, loaded on its first visit; a route without one shows the app background. */
  routeScreen(file: RouteFile): ComponentType;
  keepsBelowAlive(file: string): boolean;
  /** Loads a route's screen ahead of its first visit; the router then draws it without suspending. */
  preload(file: RouteFile): Promise<void>;
}

type ScreenModule = { default: ComponentType };

export function createRouteScreens(routes: ReadonlyMap<RouteFile, FeatureRoute>): RouteScreens {
  const screens = new Map<string, ComponentType>();
  const loaded = new Map<string, ScreenModule>();
  const loading = new Map<string, Promise<ScreenModule>>();
  // One load per screen, shared by a preload and the first visit; a failed one is tried again on the next ask.
  const load = (route: FeatureRoute, file: RouteFile): Promise<ScreenModule> => {
    let module = loading.get(file);
    if (!module) {
      module = route.screen();
      loading.set(file, module);
      module.then(
        (done) => loaded.set(file, done),
        () => loading.delete(file),
      );
    }
    return module;
  };
  return {
    hasRouteScreen: (file) => routes.has(file),
    routeScreen(file) {
      let screen = screens.get(file);
      if (!screen) {
        const route = routes.get(file);
        screen = route
          ? lazy(() => {
              // A screen already in answers at once, so React draws it without suspending.
              const ready = loaded.get(file);
              return ready
                ? ({ then: (resolve: (module: ScreenModule) => void) => resolve(ready) } as Promise<ScreenModule>)
                : load(route, file);
            })
          : AppBackground;
        screens.set(file, screen);
      }
      return screen;
    },
    keepsBelowAlive: (file) =>
      routes.get(file as RouteFile)?.presentation?.presentation === 'containedTransparentModal',
    async preload(file) {
      const route = routes.get(file);
      if (route) await load(route, file);
    },
  };
}
