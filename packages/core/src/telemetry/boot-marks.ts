/**
 * Steps of a start, set as performance marks beside "app_interactive_ready". Nothing in the product reads them:
 * the start-up benchmark does, to say where a start spends its time.
 */
export const BootMark = {
  /** The entry script has run its imports and starts building the app. */
  SCRIPT_READY: 'app_script_ready',
  /** The stored session has been read back. */
  SESSION_RESTORED: 'app_session_restored',
  /** The start's token refresh has settled. */
  TOKEN_REFRESHED: 'app_token_refreshed',
  /** A route's own screen has been drawn for the first time, not the background that stands in while it loads. */
  FIRST_SCREEN: 'app_first_screen',
  /** The first frame after that screen's commit has been painted (taken on the next turn after the frame). */
  FIRST_PAINT: 'app_first_paint',
} as const;

export function markBootStep(name: (typeof BootMark)[keyof typeof BootMark]): void {
  globalThis.performance?.mark?.(name);
}
