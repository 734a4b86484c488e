import { useCallback } from 'react';
import { matchPath } from 'react-router';
import { ROUTE_FILES, routeFileToPath, type RouteFile } from '../route-table';
import { useAppServices } from './app-services';

/** Layout and navigation facts screens of features may use. */
export { useSplitLayout } from '../main-tabs/use-split-layout';
export type { SplitLayout } from '../main-tabs/split-layout';
export { useScreenFocused } from '../stack/screen-focus';
export { canGoBack, goBackOrHome } from '../../ui/navigation/go-back';

/** Whether some feature offers a screen on this route (an entry to a screen not built yet stays absent). */
export function useRouteAvailable(file: RouteFile): boolean {
  return useAppServices().features.routes.has(file);
}

/** Whether some feature offers a screen at this in-app path (a link to a screen not built yet leads nowhere). */
export function useHasScreenAt(): (path: string) => boolean {
  const routes = useAppServices().features.routes;
  return useCallback(
    (path: string) =>
      ROUTE_FILES.some(
        (file) => routes.has(file) && matchPath({ path: routeFileToPath(file), end: true }, path) !== null,
      ),
    [routes],
  );
}
