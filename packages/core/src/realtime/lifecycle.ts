import { systemClock, type RealtimeClock } from './clock.ts';
import type { RealtimeManager } from './manager.ts';

/** The session as the lifecycle needs it: who is signed in, and a way to hear changes. */
export interface RealtimeSessionSource {
  getUserNo(): string | null;
  /** Calls the listener after every session change; returns an unsubscribe function. */
  subscribe(listener: () => void): () => void;
}

export type RealtimeLifecycleAppState = 'active' | 'inactive' | 'background';

export interface RealtimeLifecycleOptions {
  manager: Pick<RealtimeManager, 'connect' | 'close' | 'setAppState' | 'requestResync' | 'configureResync'>;
  session: RealtimeSessionSource;
  isDesktopShell: boolean;
  /**
   * The application state (the page's visibility and focus). The page counts as "active" until told otherwise, so
   * the source may report its current state when subscribed.
   */
  subscribeAppState?: (listener: (state: RealtimeLifecycleAppState) => void) => () => void;
  /** Network recovery notifications. */
  subscribeNetworkRecovery?: (listener: () => void) => () => void;
  clock?: RealtimeClock;
}

const DESKTOP_SYNC_MAX_ATTEMPTS = 10;
const RECOVERY_RECONNECT_THROTTLE_MS = 3000;

/**
 * Keeps the connection in step with the session and the application state: open while signed in, reopened on
 * an account switch, closed on sign-out, and closed in the background except inside the desktop shell.
 * Returns a function that stops following (it leaves the connection as it is).
 */
export function startRealtimeLifecycle(options: RealtimeLifecycleOptions): () => void {
  const { manager, session } = options;
  const clock = options.clock ?? systemClock;
  let userNo: string | null = null;
  let appState: RealtimeLifecycleAppState = 'active';
  let lastRecoveryReconnectAt = Number.NEGATIVE_INFINITY;

  manager.configureResync({
    maxAttempts: options.isDesktopShell ? DESKTOP_SYNC_MAX_ATTEMPTS : Number.POSITIVE_INFINITY,
  });

  // A plain browser tab keeps no socket while hidden; it connects when it becomes active again.
  const heldBack = () => appState === 'background' && !options.isDesktopShell;

  function onSession(): void {
    const next = session.getUserNo() || null;
    if (next === userNo) return;
    userNo = next;
    if (next) {
      manager.close('switch');
      if (!heldBack()) manager.connect();
    } else {
      manager.close('logout');
    }
  }

  function onAppState(state: RealtimeLifecycleAppState): void {
    if (state === appState) return;
    appState = state;
    if (state === 'background') {
      manager.setAppState('bg');
      // The shell keeps the socket while the window sits in the tray; a plain browser tab lets it go.
      if (!options.isDesktopShell) manager.close('background');
    } else if (state === 'inactive') {
      manager.setAppState('bg');
    } else if (userNo) {
      manager.connect({ force: true });
      manager.setAppState('fg');
      manager.requestResync();
    } else {
      manager.setAppState('fg');
    }
  }

  function onNetworkRecovery(): void {
    if (!userNo || heldBack()) return;
    manager.requestResync();
    const now = clock.now();
    if (now - lastRecoveryReconnectAt < RECOVERY_RECONNECT_THROTTLE_MS) return;
    lastRecoveryReconnectAt = now;
    manager.connect({ force: true });
  }

  const unsubscribes = [session.subscribe(onSession)];
  onSession();
  if (options.subscribeAppState) unsubscribes.push(options.subscribeAppState(onAppState));
  if (options.subscribeNetworkRecovery) unsubscribes.push(options.subscribeNetworkRecovery(onNetworkRecovery));

  return () => {
    for (const unsubscribe of unsubscribes) unsubscribe();
  };
}
