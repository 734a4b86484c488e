import type { ImConversationNotificationSettings } from '@lurq/schemas';
import { nicknameLength } from '../../profile/nickname.ts';

/** An island's name in width units (1 per code point up to U+007F, 2 above): 72 letters or 36 Chinese characters. */
export const ISLAND_NAME_MAX_UNITS = 72;

export type SettingNameCheck = { ok: true; value: string } | { ok: false; reason: 'blank' | 'tooLong' };

/** What an edit sheet may save: the trimmed text, neither blank nor wider than the limit. */
export function checkSettingName(text: string, limit: number): SettingNameCheck {
  const value = text.trim();
  if (!value) return { ok: false, reason: 'blank' };
  if (nicknameLength(value) > limit) return { ok: false, reason: 'tooLong' };
  return { ok: true, value };
}

/**
 * Keys for personality changes: none for an island's first one; afterwards one key per intended change, kept
 * until that change succeeds, so that a retry of the same choice is recognised by the server as the same write.
 */
export function createPersonaKeyKeeper(newKey: () => string) {
  let pending: { persona: string; key: string } | null = null;
  return {
    keyFor(persona: string, islandHasPersona: boolean): string | null {
      if (!islandHasPersona) return null;
      if (pending?.persona !== persona) pending = { persona, key: newKey() };
      return pending.key;
    },
    succeeded(persona: string) {
      if (pending?.persona === persona) pending = null;
    },
  };
}
export type PersonaKeyKeeper = ReturnType<typeof createPersonaKeyKeeper>;

type Settings = ImConversationNotificationSettings;

export type NotificationRowMode = 'editable' | 'unavailable' | 'upgradeRequired';

/** Only "ALL" and "NONE" can be toggled here; other levels were set somewhere that knows them. */
export function notificationRowMode(settings: Settings | null | undefined): NotificationRowMode {
  if (settings && settings.canUpdate === false) return 'unavailable';
  if (settings && settings.level !== 'ALL' && settings.level !== 'NONE') return 'upgradeRequired';
  return 'editable';
}

export type NotificationSaveOutcome =
  | { kind: 'saved'; settings: Settings }
  /** The write failed, yet the server holds the wanted level (an earlier try went through). */
  | { kind: 'held'; settings: Settings }
  | { kind: 'notSaved'; settings: Settings }
  /** Neither the write nor the read answered: what the server holds is unknown. */
  | { kind: 'uncertain' };

export interface NotificationSaveDeps {
  put(body: { level: 'ALL' | 'NONE'; expectedVersion?: number }): Promise<Settings>;
  get(): Promise<Settings>;
}

/** Mutes ("NONE") or unmutes ("ALL") based on the version shown; after a failure the server is asked what it holds. */
export async function saveNotificationLevel(
  deps: NotificationSaveDeps,
  level: 'ALL' | 'NONE',
  expectedVersion: number | undefined,
): Promise<NotificationSaveOutcome> {
  try {
    const body = expectedVersion === undefined ? { level } : { level, expectedVersion };
    return { kind: 'saved', settings: await deps.put(body) };
  } catch {
    try {
      const settings = await deps.get();
      return { kind: settings.level === level ? 'held' : 'notSaved', settings };
    } catch {
      return { kind: 'uncertain' };
    }
  }
}

export interface GuardReport {
  kind: 'REPORT' | 'BLOCK';
  spaceNo: string | null;
  conversationId: string;
  /** The partner's person number, else their participant id. */
  memberId: string | null;
  memberName: string;
}

/** The four-line feedback text that reports or blocks an island member. */
export function guardFeedbackText(report: GuardReport): string {
  return [
    `[${report.kind}] island member`,
    `spaceNo: ${report.spaceNo || '-'}`,
    `conversationId: ${report.conversationId}`,
    `member: ${report.memberId || '-'} (${report.memberName})`,
  ].join('\n');
}
