import { describe, expect, it } from 'vitest';
import { NICKNAME_MAX_CHARS } from '../../profile/nickname.ts';
import {
  checkSettingName,
  createPersonaKeyKeeper,
  guardFeedbackText,
  ISLAND_NAME_MAX_UNITS,
  notificationRowMode,
  saveNotificationLevel,
  type NotificationSaveDeps,
} from './island-settings-rules.ts';

describe('checkSettingName', () => {
  it.each([
    ['37 Chinese characters for an island', '书'.repeat(37), ISLAND_NAME_MAX_UNITS, { ok: false, reason: 'tooLong' }],
    [
      '36 Chinese characters for an island',
      '书'.repeat(36),
      ISLAND_NAME_MAX_UNITS,
      { ok: true, value: '书'.repeat(36) },
    ],
    ['32 letters as a nickname', 'a'.repeat(32), NICKNAME_MAX_CHARS, { ok: true, value: 'a'.repeat(32) }],
    ['33 letters as a nickname', 'a'.repeat(33), NICKNAME_MAX_CHARS, { ok: false, reason: 'tooLong' }],
    [
      'spaces around count for nothing',
      `  ${'a'.repeat(32)}  `,
      NICKNAME_MAX_CHARS,
      { ok: true, value: 'a'.repeat(32) },
    ],
    ['only spaces', '   ', NICKNAME_MAX_CHARS, { ok: false, reason: 'blank' }],
    ['an emoji counts as one wide character', '😀'.repeat(17), NICKNAME_MAX_CHARS, { ok: false, reason: 'tooLong' }],
  ])('%s', (_, text, limit, expected) => {
    expect(checkSettingName(text, limit)).toEqual(expected);
  });
});

describe('createPersonaKeyKeeper', () => {
  it('sends no key for the first personality, then one key per intended change kept across retries', () => {
    let made = 0;
    const keeper = createPersonaKeyKeeper(() => `key-${++made}`);
    expect(keeper.keyFor('WARM', false)).toBeNull();
    const second = keeper.keyFor('PLAYFUL', true);
    expect(second).toBe('key-1');
    // the second change failed: its retry is the same write
    expect(keeper.keyFor('PLAYFUL', true)).toBe(second);
    keeper.succeeded('PLAYFUL');
    expect(keeper.keyFor('CALM', true)).toBe('key-2');
  });

  it('gives a different choice its own key even before the previous one succeeded', () => {
    let made = 0;
    const keeper = createPersonaKeyKeeper(() => `key-${++made}`);
    expect(keeper.keyFor('PLAYFUL', true)).toBe('key-1');
    expect(keeper.keyFor('CALM', true)).toBe('key-2');
    expect(keeper.keyFor('CALM', true)).toBe('key-2');
  });
});

describe('notificationRowMode', () => {
  it.each([
    [{ level: 'ALL', version: 1, canUpdate: true }, 'editable'],
    [{ level: 'NONE', version: 1 }, 'editable'],
    [{ level: 'MENTION', version: 1, canUpdate: true }, 'upgradeRequired'],
    [{ level: 'ALL', version: 1, canUpdate: false }, 'unavailable'],
    [undefined, 'editable'],
  ])('%o is %s', (settings, mode) => {
    expect(notificationRowMode(settings)).toBe(mode);
  });
});

describe('saveNotificationLevel', () => {
  const held = (level: string) => ({ level, version: 4, canUpdate: true });
  const fails = () => Promise.reject(new Error('offline'));
  it.each<[string, NotificationSaveDeps, string]>([
    ['a write that goes through', { put: async (b) => ({ ...held(b.level), version: 3 }), get: fails }, 'saved'],
    ['a failed write while the server already holds the level', { put: fails, get: async () => held('NONE') }, 'held'],
    ['a failed write while the server holds another level', { put: fails, get: async () => held('ALL') }, 'notSaved'],
    ['a failed write whose re-read fails too', { put: fails, get: fails }, 'uncertain'],
  ])('%s', async (_, deps, kind) => {
    expect((await saveNotificationLevel(deps, 'NONE', 2)).kind).toBe(kind);
  });

  it('sends the version the toggle was based on', async () => {
    const bodies: unknown[] = [];
    await saveNotificationLevel({ put: async (b) => (bodies.push(b), held('NONE')), get: fails }, 'NONE', 7);
    expect(bodies).toEqual([{ level: 'NONE', expectedVersion: 7 }]);
  });
});

describe('guardFeedbackText', () => {
  it.each([
    [
      { kind: 'REPORT', spaceNo: '1001', conversationId: 'conv-group-1001', memberId: 'p-2', memberName: 'Theo' },
      '[REPORT] island member\nspaceNo: 1001\nconversationId: conv-group-1001\nmember: p-2 (Theo)',
    ],
    [
      { kind: 'BLOCK', spaceNo: null, conversationId: 'c', memberId: null, memberName: 'Juno' },
      '[BLOCK] island member\nspaceNo: -\nconversationId: c\nmember: - (Juno)',
    ],
  ] as const)('%o', (report, text) => {
    expect(guardFeedbackText(report)).toBe(text);
  });
});
