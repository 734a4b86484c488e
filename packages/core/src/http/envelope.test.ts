import { describe, expect, it } from 'vitest';
import { ApiResponseError } from '../errors/api-response-error.ts';
import { unwrapBaseResponse } from './envelope.ts';
import { buildRequestUrl } from './request-url.ts';
import { needsAgentHeaders } from './request-headers.ts';

describe('unwrapBaseResponse', () => {
  it.each([
    ['code 0 with data', { code: 0, data: { a: 1 } }, 200, { a: 1 }],
    ['code 0 with null data on HTTP 500', { code: 0, data: null }, 500, null],
    ['code 0 without data', { code: 0 }, 200, null],
  ])('resolves %s', (_name, body, status, expected) => {
    expect(unwrapBaseResponse(body, status)).toEqual(expected);
  });

  it.each([
    ['a bare text', 'hello'],
    ['a text code', { code: '0', data: 1 }],
    ['null', null],
    ['a list', [0]],
  ])('fails on %s as malformed', (_name, body) => {
    expect(() => unwrapBaseResponse(body, 200)).toThrow('Malformed BaseResponse: missing numeric `code`');
  });

  it.each([
    [
      '429 with its limit fields',
      { code: 429, message: 'slow down', retryAfterSeconds: 30, limitScope: 'user', data: { x: 1 } },
      { code: 429, message: 'slow down', data: { retryAfterSeconds: 30, limitScope: 'user' } },
    ],
    ['429 without a numeric retry', { code: 429, retryAfterSeconds: '30', data: 7 }, { code: 429, data: 7 }],
    ['a code without message', { code: 44001, data: null }, { code: 44001, message: 'request failed', data: null }],
  ])('throws ApiResponseError for %s', (_name, body, expected) => {
    let caught: unknown;
    try {
      unwrapBaseResponse(body, 200);
    } catch (error) {
      caught = error;
    }
    expect(caught).toBeInstanceOf(ApiResponseError);
    expect(caught).toMatchObject({ ...expected, name: 'ApiResponseError', httpStatus: 200 });
    if ('data' in expected) expect((caught as ApiResponseError).data).toEqual(expected.data);
  });
});

describe('buildRequestUrl', () => {
  it.each([
    ['http://h/', '/api/launch', undefined, 'http://h/api/launch'],
    ['http://h', '/api/x', { a: 'b c', n: null, u: undefined, k: 2, t: true }, 'http://h/api/x?a=b%20c&k=2&t=true'],
    ['http://h', '/api/x?p=1', { q: 'é' }, 'http://h/api/x?p=1&q=%C3%A9'],
    ['http://h', '/api/x', { n: null }, 'http://h/api/x'],
  ])('%s + %s', (base, path, query, expected) => {
    expect(buildRequestUrl(base, path, query)).toBe(expected);
  });
});

describe('needsAgentHeaders', () => {
  it.each([
    ['/api/spaces', true],
    ['/api/spaces/', true],
    ['/api/spaces/s1/archive', true],
    ['/api/spaces?avatarScope=global', true],
    ['/api/auth/refresh-access-token', true],
    ['/api/spacesX', false],
    ['/api/auth', false],
    ['/api/launch', false],
  ])('%s -> %s', (path, expected) => {
    expect(needsAgentHeaders(path)).toBe(expected);
  });
});
