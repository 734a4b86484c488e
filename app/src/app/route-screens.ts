import { lazy, type ComponentType, type LazyExoticComponent } from 'react';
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

export function createRouteScreens(routes: ReadonlyMap<RouteFile, FeatureRoute>): RouteScreens {
  const lazyScreens = new Map<string, LazyExoticComponent<ComponentType>>();
  const loaded = new Map<string, ComponentType>();
  return {
    hasRouteScreen: (file) => routes.has(file),
    routeScreen(file) {
      const ready = loaded.get(file);
      if (ready) return ready;
      let screen = lazyScreens.get(file);
      if (!screen) {
        screen = lazy(routes.get(file)?.screen ?? (async () => ({ default: AppBackground })));
        lazyScreens.set(file, screen);
      }
      return screen;
    },
    keepsBelowAlive: (file) =>
      routes.get(file as RouteFile)?.presentation?.presentation === 'containedTransparentModal',
    async preload(file) {
      const route = routes.get(file);
      if (!route || loaded.has(file)) return;
      loaded.set(file, (await route.screen()).default);
    },
  };
}
