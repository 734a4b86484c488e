import { useSyncExternalStore } from 'react';
import { useScreenFocused } from '../../../app/feature-api/layout-hooks';

const subscribeVisibility = (listener: () => void) => {
  document.addEventListener('visibilitychange', listener);
  return () => document.removeEventListener('visibilitychange', listener);
};
const pageVisible = () => document.visibilityState !== 'hidden';

/** The list is focused while it is the top screen and the window is not hidden in the tray or minimised. */
export function useListFocused(): boolean {
  const onTop = useScreenFocused();
  return useSyncExternalStore(subscribeVisibility, pageVisible, () => true) && onTop;
}
