import { describe, expect, it, vi } from 'vitest';
import { createFakeTransport, ok, type FakeReply } from '../testing/fake-transport.ts';
import { createHttpClient } from './http-client.ts';
import type { HttpClientConfig, SettledRecord } from './http-types.ts';

interface Harness {
  token: string;
  settled: SettledRecord[];
  authErrors: number[];
  refreshCalls: number;
}

/** A client whose refresh swaps the token to `newToken` (or throws / leaves it when told). */
function makeClient(
  handler: (url: string, auth: string | undefined) => FakeReply | Promise<FakeReply>,
  opts: { refresh?: 'new-token' | 'same-token' | 'throws'; overrides?: Partial<HttpClientConfig> } = {},
) {
  const h: Harness = { token: 'tokA', settled: [], authErrors: [], refreshCalls: 0 };
  const fake = createFakeTransport((url, req) => handler(url, req.headers.Authorization));
  let inFlight: Promise<void> | null = null;
  const client = createHttpClient({
    baseUrl: 'http://api.test/',
    getContext: () => ({ accessToken: h.token }),
    fetchImpl: fake.transport,
    getBaseQuery: () => ({ cardCatalog: 5, channel: 'dev' }),
    refreshAuth: () => {
      inFlight ??= (async () => {
        h.refreshCalls += 1;
        await Promise.resolve();
        if (opts.refresh === 'throws') throw new Error('refresh failed');
        if (opts.refresh !== 'same-token') h.token = 'tokB';
      })().finally(() => (inFlight = null));
      return inFlight;
    },
    onAuthError: (status) => h.authErrors.push(status),
    onRequestSettled: (record) => h.settled.push(record),
    ...opts.overrides,
  });
  return { client, h, calls: fake.calls };
}

const unauthorized: FakeReply = { status: 401, body: { code: 401, message: 'expired' } };
const tokenGate = (auth: string | undefined): FakeReply => (auth === 'Bearer tokB' ? ok('fine') : unauthorized);

describe('createHttpClient requests', () => {
  it('adds the common query, lets the caller replace a value and sends JSON bodies', async () => {
    const { client, calls } = makeClient(() => ok({ done: true }));
    await expect(
      client.post('/api/x', {
        query: { channel: 'beta', extra: null },
        body: { a: 1 },
        headers: { 'content-type': 'text/plain' },
      }),
    ).resolves.toEqual({ done: true });
    expect(calls[0]?.url).toBe('http://api.test/api/x?cardCatalog=5&channel=beta');
    expect(calls[0]?.headers).toEqual({ Authorization: 'Bearer tokA', 'Content-Type': 'application/json' });
    expect(calls[0]?.body).toBe('{"a":1}');
  });

  it('sends a null body as JSON and no body when absent', async () => {
    const { client, calls } = makeClient(() => ok());
    await client.post('/api/a', { body: null });
    await client.get('/api/b');
    expect(calls.map((c) => c.body)).toEqual(['null', undefined]);
    expect(calls[1]?.headers['Content-Type']).toBeUndefined();
  });

  it.each<[string, FakeReply, Partial<SettledRecord>]>([
    ['success', ok(1), { outcome: 'success', errorKind: null, httpStatus: 200 }],
    ['network', { networkError: new TypeError('Failed to fetch') }, { errorKind: 'network', httpStatus: null }],
    ['biz', { body: { code: 44001, message: 'nope' } }, { errorKind: 'biz', errorCode: 44001, errorMessage: 'nope' }],
    ['http', { status: 503, body: { code: 503 } }, { errorKind: 'http', errorCode: 503, httpStatus: 503 }],
    ['malformed', { unreadable: true }, { errorKind: 'malformed', errorCode: null }],
    ['malformed envelope', { body: { data: 1 } }, { errorKind: 'malformed' }],
  ])('settles a %s record', async (_name, reply, expected) => {
    const { client, h } = makeClient(() => reply);
    await client.get('/api/thing?x=1').catch(() => undefined);
    expect(h.settled).toHaveLength(1);
    expect(h.settled[0]).toMatchObject({ method: 'GET', path: '/api/thing?x=1', ...expected });
    if (expected.outcome !== 'success') expect(h.settled[0]?.outcome).toBe('fail');
  });

  it('redacts and suppresses failure records on request', async () => {
    const { client, h } = makeClient(() => ({ body: { code: 7, message: 'secret' } }));
    await client.get('/a', { redactErrorMessage: true }).catch(() => undefined);
    await client.get('/b', { suppressFailureReporting: true }).catch(() => undefined);
    await client.get('/c', { suppressFailureReporting: (r) => r.errorCode === 7 }).catch(() => undefined);
    expect(h.settled.map((r) => [r.path, r.errorMessage])).toEqual([['/a', null]]);
  });

  it('keeps sensitive results from the response observer and reports the status early', async () => {
    const onResponse = vi.fn();
    const onHttpStatus = vi.fn();
    const { client } = makeClient(() => ok('x'), { overrides: { onResponse } });
    await client.get('/secret', { sensitiveResponse: true, onHttpStatus });
    await client.get('/public');
    expect(onResponse.mock.calls).toEqual([['/public', 'x']]);
    expect(onHttpStatus).toHaveBeenCalledWith(200);
  });
});

describe('createHttpClient refresh and sign-out', () => {
  it.each<[string, Parameters<typeof makeClient>[1], (auth: string | undefined) => FakeReply, object]>([
    ['401 cured by a new token: one replay', {}, tokenGate, { result: 'fine', calls: 2, refreshes: 1, signOuts: 0 }],
    ['401 on the replay signs out', {}, () => unauthorized, { error: 'expired', calls: 2, refreshes: 1, signOuts: 1 }],
    [
      'refresh without a new token signs out',
      { refresh: 'same-token' },
      tokenGate,
      { error: 'expired', calls: 1, refreshes: 1, signOuts: 1 },
    ],
    [
      'failed refresh counts as no new token',
      { refresh: 'throws' },
      tokenGate,
      { error: 'expired', calls: 1, refreshes: 1, signOuts: 1 },
    ],
    [
      'envelope 401 on HTTP 200: no refresh',
      {},
      () => ({ body: { code: 401 } }),
      { error: 'request failed', calls: 1, refreshes: 0, signOuts: 1 },
    ],
    [
      'other HTTP errors neither refresh nor sign out',
      {},
      () => ({ status: 403, body: { code: 403 } }),
      { error: 'request failed', calls: 1, refreshes: 0, signOuts: 0 },
    ],
  ])('%s', async (_name, opts, handler, expected) => {
    const { client, h, calls } = makeClient((_url, auth) => handler(auth), opts);
    const outcome = await client.get('/api/me').then(
      (result) => ({ result }),
      (error: Error) => ({ error: error.message }),
    );
    expect({ ...outcome, calls: calls.length, refreshes: h.refreshCalls, signOuts: h.authErrors.length }).toEqual(
      expected,
    );
    if (calls.length === 2) expect(calls[1]?.headers.Authorization).toBe('Bearer tokB');
  });

  it.each([
    ['skipAuthRefresh', { skipAuthRefresh: true }, { refreshes: 0, signOuts: 1 }],
    ['skipReplayAfterAuthRefresh', { skipReplayAfterAuthRefresh: true }, { refreshes: 1, signOuts: 0 }],
  ])('a 401 with %s throws the 401', async (_name, options, expected) => {
    const { client, h, calls } = makeClient((_url, auth) => tokenGate(auth));
    await expect(client.post('/api/auth/logout', options)).rejects.toMatchObject({ code: 401 });
    expect({ refreshes: h.refreshCalls, signOuts: h.authErrors.length }).toEqual(expected);
    expect(calls).toHaveLength(1);
  });

  it('shares one refresh between concurrent 401s and replays each once', async () => {
    const { client, h, calls } = makeClient((_url, auth) => tokenGate(auth));
    await expect(Promise.all([client.get('/a'), client.get('/b'), client.get('/c')])).resolves.toEqual([
      'fine',
      'fine',
      'fine',
    ]);
    expect(h.refreshCalls).toBe(1);
    expect(calls).toHaveLength(6);
  });

  it('replays without refreshing when another request already changed the token', async () => {
    const { client, h, calls } = makeClient((_url, auth) => {
      if (auth === 'Bearer tokA') h.token = 'tokB';
      return tokenGate(auth);
    });
    await expect(client.get('/a')).resolves.toBe('fine');
    expect(h.refreshCalls).toBe(0);
    expect(calls).toHaveLength(2);
  });
});

describe('createHttpClient context check', () => {
  it('drops a stale answer without a failure record or sign-out', async () => {
    let user = 'u1';
    const startedFor = user;
    const { client, h } = makeClient(() => {
      user = 'u2';
      return ok('for u1');
    });
    await expect(client.get('/api/spaces', { isContextCurrent: () => user === startedFor })).rejects.toThrow(
      'Request context changed',
    );
    expect(h.settled).toEqual([]);
  });

  it('drops a stale 401 without refreshing', async () => {
    let current = true;
    const { client, h } = makeClient(() => {
      current = false;
      return unauthorized;
    });
    await expect(client.get('/x', { isContextCurrent: () => current })).rejects.toThrow('Request context changed');
    expect({ refreshes: h.refreshCalls, signOuts: h.authErrors.length, settled: h.settled.length }).toEqual({
      refreshes: 0,
      signOuts: 0,
      settled: 0,
    });
  });

  it('does not call the transport for a request that is already stale', async () => {
    const { client, calls } = makeClient(() => ok());
    await expect(client.get('/x', { isContextCurrent: () => false })).rejects.toThrow('Request context changed');
    expect(calls).toHaveLength(0);
  });
});
