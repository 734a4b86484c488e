import type { RouteFile } from '../route-table';
import { useAppServices } from './app-services';

/** Layout and navigation facts screens of features may use. */
export { useSplitLayout } from '../main-tabs/use-split-layout';
export type { SplitLayout } from '../main-tabs/split-layout';
export { useScreenFocused } from '../stack/screen-focus';
export { canGoBack, goBackOrHome } from '../screens/navigation';

/** Whether some feature offers a screen on this route (an entry to a screen not built yet stays absent). */
export function useRouteAvailable(file: RouteFile): boolean {
  return useAppServices().features.routes.has(file);
}
