import { describe, expect, it, vi } from 'vitest';
import { groupInviteCardEnabled, loadGroupInviteText, type GroupInviteShare } from './group-invite-card.ts';

function api(group: { state: string; conversationId: string | null }, admissionEnabled = true) {
  return {
    get: vi.fn(async () => ({ title: 'Book club', ...group })),
    availability: vi.fn(async () => ({ enabled: true, admissionEnabled, aiAvailability: 'READY' })),
    invite: vi.fn(async () => ({ token: 't', url: 'https://lurq.test/g/t', expiresAt: null })),
  };
}

describe('group invitation cards', () => {
  it.each<[string, ReturnType<typeof api>, GroupInviteShare, string | null]>([
    ['copy gives the link', api({ state: 'ACTIVE', conversationId: 'c1' }), 'copy', 'https://lurq.test/g/t'],
    [
      'share gives the title and the link',
      api({ state: 'ACTIVE', conversationId: 'c1' }),
      'share',
      'Book club\nhttps://lurq.test/g/t',
    ],
    ['a group still waiting', api({ state: 'WAITING', conversationId: null }), 'copy', null],
    ['a closed group', api({ state: 'CLOSED', conversationId: 'c1' }), 'copy', null],
    ["another chat's group", api({ state: 'ACTIVE', conversationId: 'c2' }), 'copy', null],
    ['admission switched off', api({ state: 'ACTIVE', conversationId: 'c1' }, false), 'share', null],
  ])('%s', async (_, fake, kind, expected) => {
    // the test double answers only the fields the check reads
    const text = await loadGroupInviteText(fake as never, 'g-1', 'c1', kind);
    expect(text).toBe(expected);
    // the existing link is reused, never regenerated, and asked for only when the group may invite
    expect(fake.invite.mock.calls).toEqual(expected === null ? [] : [['g-1', false]]);
  });

  it.each<[string, Parameters<typeof groupInviteCardEnabled>, boolean]>([
    [
      'its own open group',
      [{ conversationId: 'c1', collaborationGroup: { groupNo: 'g-1' } as never, archived: null }, 'c1', 'g-1', true],
      true,
    ],
    [
      'text not allowed',
      [{ conversationId: 'c1', collaborationGroup: { groupNo: 'g-1' } as never, archived: null }, 'c1', 'g-1', false],
      false,
    ],
    [
      'archived',
      [{ conversationId: 'c1', collaborationGroup: { groupNo: 'g-1' } as never, archived: true }, 'c1', 'g-1', true],
      false,
    ],
    [
      'another group',
      [{ conversationId: 'c1', collaborationGroup: { groupNo: 'g-2' } as never, archived: null }, 'c1', 'g-1', true],
      false,
    ],
    [
      'not a group island',
      [{ conversationId: 'c1', collaborationGroup: null, archived: null }, 'c1', 'g-1', true],
      false,
    ],
    [
      'the private chat of the island',
      [{ conversationId: 'c1', collaborationGroup: { groupNo: 'g-1' } as never, archived: null }, 'd1', 'g-1', true],
      false,
    ],
    ['no island', [undefined, 'c1', 'g-1', true], false],
  ])('acts in %s: %s', (_, args, enabled) => {
    expect(groupInviteCardEnabled(...args)).toBe(enabled);
  });
});
