import { describe, expect, it } from 'vitest';
import { describeFailure } from './failure-telemetry.ts';
import type { SettledRecord } from './http-types.ts';

const failure = (path: string, errorKind: SettledRecord['errorKind'] = 'http'): SettledRecord => ({
  method: 'GET',
  path,
  httpStatus: 500,
  outcome: 'fail',
  errorKind,
  errorCode: null,
  errorMessage: 'boom',
  durationMs: 3,
});

describe('describeFailure', () => {
  it.each([
    ['/api/im/conversations/123/messages?after=5', '/api/im/conversations/:id/messages', 'boom'],
    ['/api/x/3f2504e0-4f89-11d3-9a0c-0305e82c3301/y', '/api/x/:id/y', 'boom'],
    ['/api/x/0123456789abcdef0', '/api/x/:id', 'boom'],
    ['/api/x/abc123', '/api/x/abc123', 'boom'],
    ['/api/calendar/me/credentials', '/api/calendar/me/***', 'phone_calendar_http'],
    ['/dav/u/calendars', '/dav/***', 'phone_calendar_http'],
    [
      '/api/im/conversations/c-9/calendar/sync/snapshot/page?x=1',
      '/api/im/conversations/:id/calendar/sync/snapshot/page',
      'calendar_sync_http',
    ],
  ])('%s -> %s', (path, endpoint, errorMessage) => {
    expect(describeFailure(failure(path))).toEqual({ endpoint, errorMessage });
  });

  it('names an unknown kind on calendar sync paths', () => {
    expect(describeFailure(failure('/api/im/conversations/c/calendar/sync/apply', null)).errorMessage).toBe(
      'calendar_sync_unknown',
    );
  });
});
