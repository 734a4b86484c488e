import { describe, expect, it } from 'vitest';
import { ApiResponseError } from '../errors/api-response-error.ts';
import { friendErrorText, mapFriendError } from './friend-errors.ts';

const t = (key: string, values?: Record<string, unknown>) => (values ? `${key}:${JSON.stringify(values)}` : key);

describe('friend errors', () => {
  it.each<[string, unknown, string]>([
    [
      'rate limit with its wait',
      new ApiResponseError(44001, 'slow', { retryAfterSeconds: 12 }),
      'addFriends.rateLimited:{"seconds":12}',
    ],
    ['rate limit without a wait', new ApiResponseError(44001, 'slow', null), 'addFriends.rateLimited:{"seconds":30}'],
    ['already friends', new ApiResponseError(44003, 'x', null), 'addFriends.alreadyFriends'],
    ['a code without a text shows the server message', new ApiResponseError(44005, 'Not pending', null), 'Not pending'],
    ['consent has no text here', new ApiResponseError(44014, 'consent', null), ''],
    ['a failure outside the backend', new TypeError('fetch failed'), 'common.loadFailed'],
  ])('%s', (_name, error, text) => {
    expect(friendErrorText(error, t)).toBe(text);
  });

  it('takes the consent gate from the error, else the caller default', () => {
    expect(mapFriendError(new ApiResponseError(44014, 'c', { gate: 'G3' }), t, 'G2')).toEqual({
      kind: 'consent',
      gate: 'G3',
    });
    expect(mapFriendError(new ApiResponseError(44014, 'c', null), t, 'G2')).toEqual({ kind: 'consent', gate: 'G2' });
  });
});
