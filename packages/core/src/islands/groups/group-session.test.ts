import { describe, expect, it } from 'vitest';
import type { HttpClient } from '../../http/http-types.ts';
import { createGroupSession, GROUP_ACCOUNT_CHANGED } from './group-session.ts';

const waiting = { groupNo: 'g1', state: 'WAITING', ownerUserNo: '1', members: [], revision: 1 };

function world() {
  const state = { userNo: '1' as string | null, base: 'https://a', switchDuringCall: false };
  const calls: string[] = [];
  const answer = async (path: string) => {
    calls.push(path);
    if (state.switchDuringCall) state.userNo = '2';
    return waiting;
  };
  const http = { get: answer, post: answer, put: answer, patch: answer, delete: answer } as unknown as HttpClient;
  const session = createGroupSession(http, { userNo: () => state.userNo, baseUrl: () => state.base });
  return { state, calls, session };
}

describe('createGroupSession', () => {
  it('answers while the account and the API base stay', async () => {
    const { session } = world();
    expect((await session.api.get('g1')).groupNo).toBe('g1');
  });

  it.each([
    ['the account changed before the call', (s: ReturnType<typeof world>['state']) => (s.userNo = '2'), 0],
    ['the API base changed before the call', (s: ReturnType<typeof world>['state']) => (s.base = 'https://b'), 0],
    [
      'the account changed while the call ran',
      (s: ReturnType<typeof world>['state']) => (s.switchDuringCall = true),
      1,
    ],
  ])('fails when %s', async (_, change, sent) => {
    const { state, calls, session } = world();
    change(state);
    await expect(session.api.create({ requestKey: 'k' })).rejects.toThrow(GROUP_ACCOUNT_CHANGED);
    expect(calls).toHaveLength(sent);
  });
});
