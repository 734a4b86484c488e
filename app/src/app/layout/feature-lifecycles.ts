/**
 * The lifecycles the root layout mounts, in mount order. Each is a named hook that does nothing until
 * its feature installs the real one (before the first render, so hook order never changes).
 */
export const LIFECYCLE_ORDER = [
  'notebookPendingNoteCleanup',
  'notebookPendingPhotoCleanup',
  'launchSync',
  'phoneCalendarPreload',
  'calendarImport',
  'stickerCatalogueRefresh',
  'pushRegistration',
  'rechargeRescan',
  'desktopMessageNotifications',
  'realtimeLifecycle',
  'aiAgentSync',
  'calendarSyncLifecycle',
  'conversationPrefetch',
  'privateModeSync',
  'islandGamePrefetch',
  'reminderPauseNotices',
  'analyticsUser',
  'analyticsCommonContext',
  'exitReasonReport',
] as const;

export type LifecycleName = (typeof LIFECYCLE_ORDER)[number];
type Lifecycle = () => void;

const noop: Lifecycle = () => undefined;
const installed: Partial<Record<LifecycleName, Lifecycle>> = {};

export function installLifecycle(name: LifecycleName, hook: Lifecycle): void {
  installed[name] = hook;
}

export function lifecycle(name: LifecycleName): Lifecycle {
  return installed[name] ?? noop;
}

type Starter = () => void;
const postConsentStarters: Starter[] = [];

/** Start-up work after consent (network tracking, analytics context); run once per page life. */
export function addPostConsentStarter(starter: Starter): void {
  postConsentStarters.push(starter);
}

let postConsentDone = false;
export function runPostConsentBootstrap(): void {
  if (postConsentDone) return;
  postConsentDone = true;
  for (const start of postConsentStarters) {
    try {
      start();
    } catch {
      // one starter's failure never blocks the page
    }
  }
}
