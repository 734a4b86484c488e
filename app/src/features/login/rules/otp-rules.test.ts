import { ApiResponseError } from '@lurq/core';
import { describe, expect, it } from 'vitest';
import { destinationRetrySeconds, loginErrorText } from './otp-rules';

const limited = (data: unknown, code = 429) => new ApiResponseError(code, 'Too many requests', data, 429);

describe('destinationRetrySeconds', () => {
  it.each([
    ['per-destination 45 s', limited({ retryAfterSeconds: 45, limitScope: 'destination' }), 45],
    ['the 60 s edge', limited({ retryAfterSeconds: 60, limitScope: 'destination' }), 60],
    ['beyond the resend span', limited({ retryAfterSeconds: 120, limitScope: 'destination' }), 0],
    ['another scope', limited({ retryAfterSeconds: 45, limitScope: 'ip' }), 0],
    ['a fraction', limited({ retryAfterSeconds: 4.5, limitScope: 'destination' }), 0],
    ['zero', limited({ retryAfterSeconds: 0, limitScope: 'destination' }), 0],
    ['no data', limited(null), 0],
    ['another code', limited({ retryAfterSeconds: 45, limitScope: 'destination' }, 400), 0],
    ['not a backend error', new Error('offline'), 0],
  ])('%s', (_name, error, seconds) => {
    expect(destinationRetrySeconds(error)).toBe(seconds);
  });
});

describe('loginErrorText', () => {
  it.each([
    ['the server message of a backend refusal', new ApiResponseError(400, 'Code expired', null), 'Code expired'],
    ['the fixed text for a transport failure', new TypeError('Failed to fetch'), 'Network error. Please try again.'],
  ])('%s', (_name, error, text) => {
    expect(loginErrorText(error)).toBe(text);
  });
});
