import { describe, expect, it } from 'vitest';
import type { PhoneChangeRequest } from '@lurq/schemas';
import { createFakeTransport, ok } from '../testing/fake-transport.ts';
import { createHttpClient } from '../http/http-client.ts';
import { createEmailChangeApi, phoneChangeStep } from './credential-change.ts';

const NOW = Date.parse('2026-01-01T12:00:00Z');
const PAST = '2026-01-01T11:00:00Z';
const FUTURE = '2026-01-01T13:00:00Z';

const request = (overrides: Partial<PhoneChangeRequest>): PhoneChangeRequest => ({
  id: 'r1',
  mode: 'SELF_SERVICE',
  status: 'CREATED',
  targetPhone: '+1555',
  feedbackThreadId: null,
  expiresAt: FUTURE,
  oldVerifiedUntil: null,
  newVerifiedUntil: null,
  approvedUntil: null,
  ...overrides,
});

describe('phoneChangeStep', () => {
  it.each<[string, PhoneChangeRequest | null, string]>([
    ['no request', null, 'START'],
    ['completed even when expired', request({ status: 'COMPLETED', expiresAt: PAST }), 'DONE'],
    ['rejected', request({ status: 'REJECTED' }), 'RESTART'],
    ['expired while live', request({ status: 'OLD_VERIFIED', expiresAt: PAST }), 'RESTART'],
    ['an unknown status', request({ status: 'FROZEN' }), 'UNAVAILABLE'],
    ['old verification passed, new holds', request({ oldVerifiedUntil: PAST, newVerifiedUntil: FUTURE }), 'OLD'],
    ['old holds', request({ oldVerifiedUntil: FUTURE }), 'NEW'],
    ['both hold', request({ oldVerifiedUntil: FUTURE, newVerifiedUntil: FUTURE }), 'CONFIRM'],
    ['recovery under review', request({ mode: 'RECOVERY', status: 'PENDING_REVIEW' }), 'WAIT_REVIEW'],
    ['recovery approval passed', request({ mode: 'RECOVERY', status: 'APPROVED', approvedUntil: PAST }), 'RESTART'],
    ['recovery approved', request({ mode: 'RECOVERY', status: 'APPROVED', approvedUntil: FUTURE }), 'NEW'],
    ['zone-less times read as UTC', request({ oldVerifiedUntil: '2026-01-01T12:30:00' }), 'NEW'],
  ])('%s -> %s', (_name, input, step) => {
    expect(phoneChangeStep(input, NOW)).toBe(step);
  });
});

describe('createEmailChangeApi', () => {
  it('reads the e-mail forms into the phone shapes and encodes the request id', async () => {
    const { transport, calls } = createFakeTransport((url) =>
      url.endsWith('/api/me/email-change')
        ? ok({ available: true, request: null })
        : ok({ ...request({}), targetPhone: undefined, targetEmail: 'a@b.c' }),
    );
    const api = createEmailChangeApi(
      createHttpClient({ baseUrl: 'http://h', getContext: () => ({}), fetchImpl: transport }),
    );
    await expect(api.overview()).resolves.toEqual({ available: true, currentPhone: null, request: null });
    await expect(api.verify('r/1', 'NEW', '123')).resolves.toMatchObject({ targetPhone: 'a@b.c' });
    expect(calls[1]?.url).toBe('http://h/api/me/email-change/r%2F1/verify-code');
    expect(calls[1]?.body).toBe('{"purpose":"NEW","code":"123"}');
  });
});
