import type { CollaborationGroup } from '@lurq/schemas';
import { describe, expect, it } from 'vitest';
import {
  canAddGroupMember,
  canOpenCollaborationGroup,
  filterGroupFriends,
  mergeGroupAddition,
} from './group-membership.ts';

const member = {
  userNo: '1',
  nickname: 'Mira',
  avatar: null,
  personNo: 'p1',
  generation: 1,
  joinedAt: null,
  owner: true,
};
const group = (fields: Partial<CollaborationGroup>) =>
  ({
    groupNo: 'g1',
    state: 'ACTIVE',
    spaceNo: '9',
    conversationId: 'c9',
    members: [member],
    ...fields,
  }) as CollaborationGroup;

describe('collaboration group membership', () => {
  it.each([
    ['an active group with its chat', group({}), true],
    ['a waiting group', group({ state: 'WAITING', spaceNo: null, conversationId: null }), false],
    ['an active group without members', group({ members: [] }), false],
    ['nothing', null, false],
  ])('%s opens: %s', (_, value, open) => {
    expect(canOpenCollaborationGroup(value)).toBe(open);
  });

  it.each([
    [3, 4, true],
    [4, 4, false],
    [40, null, true],
  ])('%i members under the limit %s: room %s', (count, limit, room) => {
    expect(canAddGroupMember(count, limit)).toBe(room);
  });

  it.each([
    ['new people once each', ['2', '2', '3'], ['1'], 4, ['2', '3']],
    ['people already in are left out', ['1', '2'], ['1'], 4, ['2']],
    ['no limit', ['2', '3', '4', '5', '6'], ['1'], null, ['2', '3', '4', '5', '6']],
  ])('%s', (_, wanted, current, limit, added) => {
    expect(mergeGroupAddition(wanted, current, limit)).toEqual(added);
  });

  it('refuses four friends for a group of one with room for four', () => {
    expect(() => mergeGroupAddition(['2', '3', '4', '5'], ['1'], 4)).toThrow('group_full');
  });

  it.each([
    ['theo', ['Theo']],
    ['BOOK', ['Juno']],
    ['  ', ['Theo', 'Juno']],
    ['zzz', []],
  ])('friends matching "%s"', (query, names) => {
    const friends = [
      { userNo: '2', nickname: 'Theo', privateChatTitle: 'Octo' },
      { userNo: '3', nickname: 'Juno', privateChatTitle: 'Book pals' },
    ];
    expect(filterGroupFriends(friends, query).map((f) => f.nickname)).toEqual(names);
  });
});
