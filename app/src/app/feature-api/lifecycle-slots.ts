/**
 * The places in the root layout where features mount lifecycles, in the order the root mounts them (their
 * effects run in this order after the first render), whatever the order of the manifests. Several features
 * may fill one slot; they run in manifest order within it.
 */
export const LIFECYCLE_SLOTS = [
  'notebookPendingNoteCleanup',
  'notebookPendingPhotoCleanup',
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

export type LifecycleSlot = (typeof LIFECYCLE_SLOTS)[number];

/** The slots the root layout mounts before its own update check, context-menu guard and Escape handling. */
export const SLOTS_BEFORE_SHELL_HOOKS: readonly LifecycleSlot[] = LIFECYCLE_SLOTS.slice(
  LIFECYCLE_SLOTS.indexOf('phoneCalendarPreload'),
  LIFECYCLE_SLOTS.indexOf('desktopMessageNotifications') + 1,
);
