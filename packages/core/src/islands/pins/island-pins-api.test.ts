import { afterEach, describe, expect, it, vi } from 'vitest';
import { createHttpClient } from '../../http/http-client.ts';
import { createFakeTransport, ok, type FakeReply } from '../../testing/fake-transport.ts';
import { createIslandPinsApi, ISLAND_PINS_TIMEOUT_MESSAGE, IslandPinsRequestError } from './island-pins-api.ts';

function makeApi(handler: (url: string, auth: string | undefined) => FakeReply | Promise<FakeReply>) {
  let token = 'old';
  const fake = createFakeTransport((url, request) => handler(url, request.headers.Authorization));
  const client = createHttpClient({
    baseUrl: 'http://api.test',
    getContext: () => ({ accessToken: token }),
    fetchImpl: fake.transport,
    refreshAuth: async () => {
      token = 'new';
    },
  });
  return { api: createIslandPinsApi(client), calls: fake.calls };
}

afterEach(() => vi.useRealTimers());

describe('island pins API', () => {
  it.each([
    ['an envelope error', { status: 409, body: { code: 409, message: 'stale revision' } }, 409],
    ['a body that is not an envelope', { status: 404, body: 'no such route' }, 404],
    ['a snapshot that does not read', { status: 200, body: { code: 0, data: { revision: -1, pinned: {} } } }, 200],
  ])('gives %s its HTTP status', async (_name, reply, status) => {
    const { api } = makeApi(() => reply);
    const failure = await api.get().catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(IslandPinsRequestError);
    expect((failure as IslandPinsRequestError).httpStatus).toBe(status);
  });

  it('fails after 15 s with its own text and no status', async () => {
    vi.useFakeTimers();
    const { api } = makeApi(() => new Promise<FakeReply>(() => undefined));
    const answer = api.get().catch((error: unknown) => error);
    await vi.advanceTimersByTimeAsync(15_000);
    expect(await answer).toMatchObject({ message: ISLAND_PINS_TIMEOUT_MESSAGE, httpStatus: null });
  });

  it('sends a change with exactly its two fields and never replays it after a token refresh', async () => {
    const { api, calls } = makeApi((_url, auth) =>
      auth === 'Bearer new' ? ok({ revision: 2, pinned: { c1: 2 } }) : { status: 401, body: { code: 401 } },
    );
    const failure = await api.put('c 1', { pinned: true, expectedRevision: 1 }).catch((error: unknown) => error);
    expect(failure).toMatchObject({ httpStatus: 401 });
    expect(calls).toHaveLength(1);
    expect(calls[0]!.url).toMatch(/^http:\/\/api\.test\/api\/me\/island-pins\/c%201(\?|$)/);
    expect(JSON.parse(calls[0]!.body!)).toEqual({ pinned: true, expectedRevision: 1 });
  });
});
