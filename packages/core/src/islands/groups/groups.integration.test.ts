import type { CollaborationGroup } from '@lurq/schemas';
import { beforeEach, describe, expect, it } from 'vitest';
import { createMemoryStorage } from '../../storage/key-value-storage.ts';
import { control, requestCount, signInByEmail, STAND_IN_API } from '../../testing/stand-in.ts';
import { createGroupSession, GROUP_ACCOUNT_CHANGED } from './group-session.ts';
import { removeGroupMember } from './group-management.ts';
import { addGroupFriends, createGroupCreator, readGroupProposal } from './group-wizard.ts';

async function miraSession(email = 'mira@lurq.test', owner = '100001') {
  const { services } = await signInByEmail(createMemoryStorage(), email);
  let userNo: string | null = owner;
  const session = createGroupSession(services.httpClient, { userNo: () => userNo, baseUrl: () => 'stand-in' });
  return { session, switchAccount: () => (userNo = '100002') };
}

async function proposalOf(session: Awaited<ReturnType<typeof miraSession>>['session']) {
  const ready = readGroupProposal(
    await session.api.proposal({ intent: 'Old classmates who hike', locale: 'en-US', setupProtocolVersion: 2 }),
  );
  if (!ready) throw new Error('no proposal');
  return { title: ready.title, proposalId: ready.proposalId, retainedItemIds: ready.suggestions.map((s) => s.id) };
}

describe.skipIf(!STAND_IN_API)('collaboration groups against the backend stand-in', () => {
  beforeEach(async () => {
    await control('POST', '/reset');
    await control('POST', '/groups/availability', { enabled: true });
  });

  it('makes one group for a double press and answers the same group to a retry after a lost answer', async () => {
    const { session } = await miraSession();
    const fields = await proposalOf(session);
    const creator = createGroupCreator((body) => session.api.create(body));
    const [first, second] = await Promise.all([creator.create(fields), creator.create(fields)]);
    expect(second.groupNo).toBe(first.groupNo);
    expect(await requestCount('POST /api/groups')).toBe(1);

    const again = createGroupCreator((body) => session.api.create(body));
    await control('POST', '/faults', { method: 'POST', path: '/api/groups', drop: true, times: 1 });
    await expect(again.create(fields)).rejects.toThrow();
    const retried = await again.create(fields);
    expect(retried.groupNo).not.toBe(first.groupNo);
    const waiting = (await session.api.list()).filter((group) => group.state === 'WAITING');
    expect(waiting.map((group) => group.groupNo).sort()).toEqual([first.groupNo, retried.groupNo].sort());
  });

  it('refuses four friends for a group of one with room for four, without asking the server', async () => {
    const { session } = await miraSession();
    const group: CollaborationGroup = await session.api.create({ requestKey: 'k-1', ...(await proposalOf(session)) });
    await expect(addGroupFriends(session.api, group, ['100002', '100003', '100004', '100005'])).rejects.toThrow(
      'group_full',
    );
    expect(await requestCount('POST /api/groups/{groupNo}/members')).toBe(0);

    const invite = await session.api.invite(group.groupNo);
    expect((await session.api.invite(group.groupNo)).token).toBe(invite.token);
    expect((await session.api.invite(group.groupNo, true)).token).not.toBe(invite.token);
  });

  it('drops the answer of a call during which the account changed', async () => {
    const { session, switchAccount } = await miraSession();
    await control('POST', '/faults', { method: 'GET', path: '/api/groups/availability', delayMs: 300, times: 1 });
    const call = session.api.availability();
    switchAccount();
    await expect(call).rejects.toThrow(GROUP_ACCOUNT_CHANGED);
  });
  it('lets only the owner take a member out, and any member leave', async () => {
    const { session: mira } = await miraSession();
    const made = await mira.api.create({ requestKey: 'k-2', ...(await proposalOf(mira)) });
    const group = await addGroupFriends(mira.api, made, ['100002', '100003']);
    const { session: theo } = await miraSession('theo@lurq.test', '100002');

    await expect(theo.api.remove(group.groupNo, '100003')).rejects.toThrow(/owner/);
    const after = await removeGroupMember(mira.api, group.groupNo, '100003');
    expect(after.members.map((member) => member.userNo)).toEqual(['100001', '100002']);

    await theo.api.leave(group.groupNo);
    await expect(theo.api.get(group.groupNo)).rejects.toThrow();
    await expect(theo.api.leave(group.groupNo)).rejects.toThrow();
    expect((await mira.api.get(group.groupNo)).members.map((member) => member.userNo)).toEqual(['100001']);
  });
});
