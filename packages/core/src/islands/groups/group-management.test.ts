import type { CollaborationGroup } from '@lurq/schemas';
import { describe, expect, it, vi } from 'vitest';
import { groupManagementView, removeGroupMember } from './group-management.ts';

const person = (userNo: string, owner = false) => ({
  userNo,
  nickname: `n${userNo}`,
  avatar: null,
  personNo: null,
  generation: 1,
  joinedAt: null,
  owner,
});
const group = (count: number, fields: Partial<CollaborationGroup> = {}) =>
  ({
    groupNo: 'cg1',
    state: 'ACTIVE',
    ownerUserNo: '1',
    members: [person('1', true), ...['2', '3', '4', '5'].slice(0, count - 1).map((no) => person(no))],
    memberLimit: 4,
    revision: 1,
    aiAvailability: 'READY',
    ...fields,
  }) as CollaborationGroup;
const admits = { admissionEnabled: true };

describe('the management page of a collaboration group', () => {
  it.each([
    ['the owner may remove everyone but herself', '1', ['2', '3']],
    ['a member removes nobody', '2', []],
    ['before the account is known nobody is removable', null, []],
  ])('%s', (_name, me, removable) => {
    const view = groupManagementView(group(3), admits, me);
    expect(view.members.filter((member) => member.removable).map((member) => member.userNo)).toEqual(removable);
    expect(view.owner).toBe(me === '1');
    expect(view.members.find((member) => member.me)?.userNo ?? null).toBe(me);
  });

  it.each([
    ['room left and admission on', group(3), admits, true],
    ['full at the limit', group(4), admits, false],
    ['no limit', group(4, { memberLimit: null as unknown as number }), admits, true],
    ['admission switched off', group(2), { admissionEnabled: false }, false],
    ['availability not read yet', group(2), null, false],
  ])('offers adding friends: %s', (_name, candidate, availability, canAdd) => {
    expect(groupManagementView(candidate, availability, '1').canAdd).toBe(canAdd);
  });

  it.each([
    ['READY', false],
    ['PENDING_INTEGRATION', true],
  ] as const)('an octopus %s shows the pending note: %s', (aiAvailability, pending) => {
    expect(groupManagementView(group(2, { aiAvailability }), admits, '1').aiPending).toBe(pending);
  });

  it('reads the group again after a removal and never after a refused one', async () => {
    const after = group(2);
    const api = { remove: vi.fn().mockResolvedValue(undefined), get: vi.fn().mockResolvedValue(after) };
    await expect(removeGroupMember(api, 'cg1', '3')).resolves.toBe(after);
    expect(api.remove).toHaveBeenCalledWith('cg1', '3');
    api.remove.mockRejectedValueOnce(new Error('only the group owner can do that'));
    api.get.mockClear();
    await expect(removeGroupMember(api, 'cg1', '2')).rejects.toThrow('owner');
    expect(api.get).not.toHaveBeenCalled();
  });
});
