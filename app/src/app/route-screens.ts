import { lazy, type ComponentType, type LazyExoticComponent } from 'react';
import type { RouteFile } from './route-table';
import AppBackground from './screens/app-background';
import { openLegalUrl } from './consent/legal-links';
import type { ScreenPresentation } from './stack/screen-stack';

type Loader = () => Promise<{ default: ComponentType }>;

const leave =
  (name: 'NotFoundScreen' | 'MiniAppHostScreen' | 'BackScreen' | 'HomeRedirectScreen'): Loader =>
  () =>
    import('./screens/leave-screen').then((m) => ({ default: m[name] }));

/**
 * Screens built so far, each loaded on first visit. A route missing here shows the app background
 * until its feature registers its screen.
 */
const LOADERS: Partial<Record<RouteFile, Loader>> = {
  '+not-found': leave('NotFoundScreen'),
  '(main)/_layout': () => import('./main-tabs/main-tabs-layout'),
  '(global)/login': () =>
    import('../features/login/login-route').then((m) => ({ default: m.createLoginRouteScreen(openLegalUrl) })),
  web: () => import('./screens/web-screen'),
  'app/host': leave('MiniAppHostScreen'),
  'game/host': leave('BackScreen'),
  'link-webview': leave('BackScreen'),
  'app/index': leave('HomeRedirectScreen'),
  'app/[...wechat]': leave('HomeRedirectScreen'),
  'groups/private-history': leave('HomeRedirectScreen'),
  'cross-region-consent': leave('BackScreen'),
  'divination/qian': leave('HomeRedirectScreen'),
  'debug/groups-visual': leave('HomeRedirectScreen'),
};

const cache = new Map<string, LazyExoticComponent<ComponentType>>();
const loaded = new Map<string, ComponentType>();

/** Loads a route's screen ahead of its first visit; the router then draws it without suspending. */
export async function preloadRouteScreen(file: RouteFile): Promise<void> {
  const loader = LOADERS[file];
  if (!loader || loaded.has(file)) return;
  loaded.set(file, (await loader()).default);
}

const PRESENTATIONS = new Map<string, ScreenPresentation>();

/**
 * Lets a feature put its screen on a route; call before the router is built. Pass
 * `KeepBelowScreenAliveOnWeb` for a screen drawn over the one below it, which stays mounted.
 */
export function registerRouteScreen(file: RouteFile, loader: Loader, presentation?: ScreenPresentation): void {
  LOADERS[file] = loader;
  if (presentation) PRESENTATIONS.set(file, presentation);
  else PRESENTATIONS.delete(file);
  cache.delete(file);
  loaded.delete(file);
}

export function keepsBelowAlive(file: string): boolean {
  return PRESENTATIONS.get(file)?.presentation === 'containedTransparentModal';
}

export function hasRouteScreen(file: RouteFile): boolean {
  return LOADERS[file] !== undefined;
}

export function routeScreen(file: RouteFile): ComponentType {
  const ready = loaded.get(file);
  if (ready) return ready;
  let screen = cache.get(file);
  if (!screen) {
    screen = lazy(LOADERS[file] ?? (async () => ({ default: AppBackground })));
    cache.set(file, screen);
  }
  return screen;
}
