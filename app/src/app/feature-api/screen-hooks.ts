import { useLocateUnreadSignal } from '../main-tabs/tab-press';
import type { RouteFile } from '../route-table';
import { useAppServices } from './app-services';

export { useNavigationFocused } from '../stack/screen-stack-view';
/** The main tabs' layout: "split" (the list beside the chat pane, with the list's width) or "single". */
export { useSplitLayout } from '../main-tabs/use-split-layout';
export type { SplitLayout } from '../main-tabs/split-layout';

/** Whether a feature offers a screen on this route: an entry to a screen nobody offers stays absent. */
export const useHasRoute = (file: RouteFile): boolean => useAppServices().features.routes.has(file);

/** Grows by one on every second press of the messages tab within 300 ms (the list locates the next unread). */
export const useLocateUnreadSeq = (): number => useLocateUnreadSignal((s) => s.seq);
