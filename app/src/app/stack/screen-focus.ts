import { createContext, useContext } from 'react';

/** True for the screen on top of the stack; screens kept alive below it are not focused. */
export const ScreenFocusContext = createContext(true);

/** Whether this screen is the one in front (a screen kept mounted under another is not). */
export function useScreenFocused(): boolean {
  return useContext(ScreenFocusContext);
}
