/**
 * Readers of the launch settings. Each treats a missing or malformed value as its default: "off unless true"
 * means only the boolean true switches on, "on unless false" means only the boolean false switches off.
 */
type Settings = Readonly<Record<string, unknown>> | null | undefined;

function entry(settings: Settings, key: string): Record<string, unknown> | null {
  const value = settings?.[key];
  return typeof value === 'object' && value !== null && !Array.isArray(value)
    ? (value as Record<string, unknown>)
    : null;
}

const offUnlessTrue = (settings: Settings, key: string, field = 'enabled') => entry(settings, key)?.[field] === true;
const onUnlessFalse = (settings: Settings, key: string, field = 'enabled') => entry(settings, key)?.[field] !== false;

/** The `enabled` of `debugEntry` when it is a boolean; otherwise the gate stays as it is. */
export function readDebugEntryFlag(settings: Settings): boolean | undefined {
  const flag = entry(settings, 'debugEntry')?.enabled;
  return typeof flag === 'boolean' ? flag : undefined;
}

export interface ContentShareSwitches {
  enabled: boolean;
  externalEnabled: boolean;
}

/** Off by default; an `externalEnabled` that is not a boolean counts as true while `enabled` is a boolean. */
export function parseContentShare(settings: Settings): ContentShareSwitches {
  const value = entry(settings, 'contentShare');
  if (!value || typeof value.enabled !== 'boolean') return { enabled: false, externalEnabled: false };
  return {
    enabled: value.enabled,
    externalEnabled: typeof value.externalEnabled === 'boolean' ? value.externalEnabled : true,
  };
}

export const readSplitLayoutEnabled = (s: Settings): boolean => onUnlessFalse(s, 'splitLayoutConfig');
export const readAiConsentEnabled = (s: Settings): boolean => offUnlessTrue(s, 'aiConsentConfig');

export function readMessageLinkConfig(s: Settings): {
  linkEnabled: boolean;
  previewEnabled: boolean;
  openInApp: boolean;
} {
  return {
    linkEnabled: onUnlessFalse(s, 'messageLinkConfig', 'linkEnabled'),
    previewEnabled: onUnlessFalse(s, 'messageLinkConfig', 'previewEnabled'),
    openInApp: onUnlessFalse(s, 'messageLinkConfig', 'openInApp'),
  };
}

export const readLastMessageTimeEnabled = (s: Settings): boolean =>
  onUnlessFalse(s, 'conversationListConfig', 'lastMessageTimeEnabled');
export const readComposerMediaMode = (s: Settings): 'split' | 'total' =>
  entry(s, 'composerMediaConfig')?.mode === 'split' ? 'split' : 'total';
export const readChatVideoPrepareEnabled = (s: Settings): boolean => offUnlessTrue(s, 'chatVideoPrepareConfig');
export const readQuickBarCustomizeEnabled = (s: Settings): boolean => {
  const customize = entry(s, 'quickBar')?.customize;
  return typeof customize === 'object' && customize !== null && (customize as Record<string, unknown>).enabled === true;
};
export const readFriendRelationV2Enabled = (s: Settings): boolean => offUnlessTrue(s, 'friendRelationV2');
export const readIslandGuardEnabled = (s: Settings): boolean => offUnlessTrue(s, 'islandGuardConfig');
export const readTimezoneNoticeEnabled = (s: Settings): boolean => onUnlessFalse(s, 'timezoneNoticeConfig');
/** Where the divination entry sits ("plusPanel" keeps it off the default quick bar); null when not said. */
export const readDivinationEntry = (s: Settings): string | null => {
  const value = entry(s, 'divination')?.entry;
  return typeof value === 'string' ? value : null;
};
export const readDivinationEnabled = (s: Settings): boolean => offUnlessTrue(s, 'divination');
export const readMiniAppsEnabled = (s: Settings): boolean => offUnlessTrue(s, 'miniApps');
export const readRandomStickerEnabled = (s: Settings): boolean => offUnlessTrue(s, 'randomSticker');
export const readNbtiEnabled = (s: Settings): boolean => onUnlessFalse(s, 'nbti');
export const readRechargeBonusBadge = (s: Settings): boolean => onUnlessFalse(s, 'rechargeConfig', 'showBonusBadge');
export const readDockEnabled = (s: Settings): boolean => offUnlessTrue(s, 'dock');

export function readMiniAppKeepAlive(s: Settings): { minutes: number; maxInstances: number } {
  const value = entry(s, 'miniAppKeepAlive');
  const positiveInt = (v: unknown, fallback: number) =>
    typeof v === 'number' && Number.isInteger(v) && v > 0 ? v : fallback;
  return { minutes: positiveInt(value?.minutes, 15), maxInstances: positiveInt(value?.maxInstances, 3) };
}
