import { useScreenFocused } from '../../../app/feature-api/layout-hooks';
import { usePageVisible } from '../../../ui/hooks/use-page-visible';

/** The list is focused while it is the top screen and the window is not hidden in the tray or minimised. */
export function useListFocused(): boolean {
  const onTop = useScreenFocused();
  return usePageVisible() && onTop;
}
