import { describe, expect, it } from 'vitest';
import { collaborationGroupListSchema, collaborationGroupSchema } from './collaboration-group.ts';

const member = { userNo: 'u1', generation: 1, owner: true };
const base = { groupNo: 'g1', ownerUserNo: 'u1', revision: 0, aiAvailability: 'READY' };

describe('collaboration groups', () => {
  it.each([
    ['a waiting group without chat', { state: 'WAITING', members: [] }, true],
    ['a waiting group with a space', { state: 'WAITING', members: [], spaceNo: 's1' }, false],
    [
      'an active group with its chat',
      { state: 'ACTIVE', members: [member], spaceNo: 's1', conversationId: 'c1' },
      true,
    ],
    ['an active group without a conversation', { state: 'ACTIVE', members: [member], spaceNo: 's1' }, false],
    ['an active group without members', { state: 'ACTIVE', members: [], spaceNo: 's1', conversationId: 'c1' }, false],
  ])('%s', (_, group, valid) => {
    expect(collaborationGroupSchema.safeParse({ ...base, ...group }).success).toBe(valid);
  });

  it('fills the defaults and reads an absent list as empty', () => {
    const parsed = collaborationGroupSchema.parse({ ...base, state: 'WAITING', members: [], aiAvailability: 'NEW' });
    expect(parsed).toMatchObject({ memberLimit: 4, runtimeGeneration: 1, aiAvailability: 'PENDING_INTEGRATION' });
    expect(collaborationGroupListSchema.parse(null)).toEqual([]);
  });
});
