import type { CollaborationGroup } from '@lurq/schemas';
import { describe, expect, it, vi } from 'vitest';
import type { GroupSetupProposal } from '../collaboration-groups-api.ts';
import { createGroupCreator, newerGroup, readGroupProposal } from './group-wizard.ts';

const item = (id: string | null) => ({ id, title: `t${id}`, description: 'd', skills: ['notebook'] });
const answer = (fields: Partial<GroupSetupProposal> = {}, items = [item('a'), item('b')]): GroupSetupProposal => ({
  availability: 'READY',
  setupProtocolVersion: 2,
  proposalId: 'p-1',
  proposal: {
    understanding: 'u',
    assistantRole: 'r',
    title: 'Hikers',
    theme: 'hiking',
    capabilities: items,
  },
  ...fields,
});

const group = (revision: number, groupNo = 'cg1') =>
  ({ groupNo, revision, state: 'WAITING', members: [] }) as unknown as CollaborationGroup;

describe('reading a setup proposal', () => {
  it('takes a ready proposal whole', () => {
    expect(readGroupProposal(answer())).toEqual({
      proposalId: 'p-1',
      title: 'Hikers',
      theme: 'hiking',
      narrative: { understanding: 'u', assistantRole: 'r' },
      suggestions: [
        { id: 'a', title: 'ta', description: 'd', skills: ['notebook'] },
        { id: 'b', title: 'tb', description: 'd', skills: ['notebook'] },
      ],
    });
  });

  it.each<[string, GroupSetupProposal]>([
    ['not ready', answer({ availability: 'UNAVAILABLE' })],
    ['another protocol', answer({ setupProtocolVersion: 1 })],
    ['no proposal id', answer({ proposalId: null })],
    ['no proposal', answer({ proposal: null })],
    ['a suggestion without an id', answer({}, [item('a'), item(null)])],
    ['repeated ids', answer({}, [item('a'), item('a')])],
  ])('refuses one %s', (_, value) => {
    expect(readGroupProposal(value)).toBeNull();
  });
});

describe('creating a group once', () => {
  const fields = { title: 'Hikers', proposalId: 'p-1', retainedItemIds: ['a'] };

  it('sends one request for a double press and the same key again after a failure', async () => {
    let fail = true;
    const send = vi.fn(async (body: Record<string, unknown>) => {
      await Promise.resolve();
      if (fail) throw new Error('timeout');
      return group(1, String(body.requestKey));
    });
    const creator = createGroupCreator(send, () => 'key-1');
    const first = creator.create(fields);
    const second = creator.create(fields);
    await expect(first).rejects.toThrow('timeout');
    await expect(second).rejects.toThrow('timeout');
    expect(send).toHaveBeenCalledTimes(1);
    fail = false;
    await expect(creator.create(fields)).resolves.toMatchObject({ groupNo: 'key-1' });
    expect(send.mock.calls.map(([body]) => body.requestKey)).toEqual(['key-1', 'key-1']);
    expect(send.mock.calls[1]?.[0]).toEqual({
      requestKey: 'key-1',
      title: 'Hikers',
      setupProtocolVersion: 2,
      proposalId: 'p-1',
      retainedItemIds: ['a'],
    });
  });
});

describe('the newer reading of a group', () => {
  it.each([
    ['a later revision wins', group(2), group(3), 3],
    ['an older revision loses', group(3), group(2), 3],
    ['another group replaces it', group(5), group(1, 'cg2'), 1],
  ])('%s', (_, current, next, revision) => {
    expect(newerGroup(current, next).revision).toBe(revision);
  });
});
