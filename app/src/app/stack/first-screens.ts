import { createContext, useCallback, useContext, useSyncExternalStore } from 'react';
import type { RouteFile } from '../route-table';
import type { RouteScreens } from '../route-screens';

/**
 * The screens of the location a page opens on, loaded while the session is restored. The first screen is drawn
 * together with the app around it, never as an empty background that fills in later.
 */
export interface FirstScreens {
  isLoaded(): boolean;
  /** Settles once every screen has loaded or failed to (a failed one shows its error where it is drawn). */
  readonly loaded: Promise<void>;
}

export function loadFirstScreens(screens: RouteScreens, files: readonly RouteFile[]): FirstScreens {
  let done = false;
  const loaded = Promise.all(files.map((file) => screens.preload(file).catch(() => undefined))).then(() => {
    done = true;
  });
  return { isLoaded: () => done, loaded };
}

export const FirstScreensContext = createContext<FirstScreens | null>(null);

/** Whether the first screens are in; true where nobody loads them ahead. */
export function useFirstScreensLoaded(): boolean {
  const first = useContext(FirstScreensContext);
  // Read from the load itself, so the phase moves on with the render the load's end brings, not after the
  // effects of an earlier commit.
  const subscribe = useCallback(
    (changed: () => void) => {
      let live = true;
      void first?.loaded.then(() => live && changed());
      return () => {
        live = false;
      };
    },
    [first],
  );
  return useSyncExternalStore(subscribe, () => !first || first.isLoaded());
}
