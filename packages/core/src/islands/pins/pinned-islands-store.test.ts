import type { IslandPinsSnapshot } from '@lurq/schemas';
import { describe, expect, it } from 'vitest';
import { createKeyValueStorage, createMemoryStorage } from '../../storage/key-value-storage.ts';
import { IslandPinsRequestError, type IslandPinsApi } from './island-pins-api.ts';
import { cloudRecordKey, legacyRecordKey } from './pins-records.ts';
import { canChangePins, createPinnedIslandsStore } from './pinned-islands-store.ts';

const CONTEXT = { userNo: 'u1', apiBaseUrl: 'https://api.test' };

type Call = { method: 'GET' } | { method: 'PUT'; conversationId: string; pinned: boolean; expectedRevision: number };

/** A pins server: revisions, 409 on a stale revision, and failures or held answers scripted per call. */
function fakeServer(start: IslandPinsSnapshot = { revision: 0, pinned: {} }) {
  let state = structuredClone(start);
  const calls: Call[] = [];
  const failures: number[] = [];
  const held: Array<() => void> = [];
  let holdNext = 0;
  const answer = async <T>(run: () => T): Promise<T> => {
    if (holdNext > 0) {
      holdNext -= 1;
      await new Promise<void>((resolve) => held.push(resolve));
    }
    const status = failures.shift();
    if (status !== undefined) throw new IslandPinsRequestError(`HTTP ${status}`, status || null);
    return run();
  };
  const api: IslandPinsApi = {
    get: () => {
      calls.push({ method: 'GET' });
      return answer(() => structuredClone(state));
    },
    put: (conversationId, { pinned, expectedRevision }) => {
      calls.push({ method: 'PUT', conversationId, pinned, expectedRevision });
      return answer(() => {
        if (expectedRevision !== state.revision) throw new IslandPinsRequestError('conflict', 409);
        server.change(conversationId, pinned);
        return structuredClone(state);
      });
    },
  };
  const server = {
    api,
    calls,
    /** The next calls fail with these statuses (0: no answer at all). */
    fail: (...statuses: number[]) => failures.push(...statuses),
    hold: () => (holdNext += 1),
    release: () => held.shift()?.(),
    /** A change made on another device. */
    change(conversationId: string, pinned: boolean) {
      const next = { ...state.pinned };
      if (pinned) next[conversationId] = state.revision + 1;
      else delete next[conversationId];
      state = { revision: state.revision + 1, pinned: next };
    },
    state: () => state,
  };
  return server;
}

function setup(server = fakeServer(), stored: Record<string, string> = {}) {
  const memory = createMemoryStorage(stored);
  const store = createPinnedIslandsStore({
    api: server.api,
    storage: createKeyValueStorage(() => memory),
    context: () => CONTEXT,
  });
  return { store, memory, server };
}

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));
const puts = (calls: Call[]) => calls.filter((call) => call.method === 'PUT');

describe('pinned islands on the server', () => {
  it('writes a second pin asked for during the first write after it settles, with the then current revision', async () => {
    const { store, server } = setup(fakeServer({ revision: 3, pinned: {} }));
    await store.getState().refresh();
    server.hold();
    const first = store.getState().setPin('a', true);
    await flush();
    await store.getState().setPin('b', true);
    expect(store.getState().pinned).toEqual({ a: true, b: true });
    expect(puts(server.calls)).toHaveLength(1);
    server.release();
    await first;
    expect(puts(server.calls).map((call) => [call.conversationId, call.expectedRevision])).toEqual([
      ['a', 3],
      ['b', 4],
    ]);
    expect(store.getState()).toMatchObject({ pinned: { a: true, b: true }, revision: 5, busy: false, error: null });
  });

  it('drops the queue on 409 and shows the server pins with "conflict"', async () => {
    const { store, server } = setup(fakeServer({ revision: 1, pinned: { a: 1 } }));
    await store.getState().refresh();
    server.change('c', true); // another device, unseen here
    server.hold();
    const writes = store.getState().setPin('b', true);
    await flush();
    await store.getState().setPin('a', false);
    server.release();
    await writes;
    expect(puts(server.calls)).toHaveLength(1);
    expect(store.getState()).toMatchObject({ pinned: { a: true, c: true }, error: 'conflict', uncertain: false });
  });

  it.each([
    ['429', 429],
    ['503', 503],
    ['408', 408],
    ['no answer', 0],
  ])('keeps a write that failed with %s and sends it again with the next refresh', async (_name, status) => {
    const { store, server, memory } = setup(fakeServer({ revision: 2, pinned: {} }));
    await store.getState().refresh();
    server.fail(status);
    await store.getState().setPin('a', true);
    expect(store.getState()).toMatchObject({ pinned: { a: true }, uncertain: true, error: 'unconfirmed' });
    expect(JSON.parse(memory.getItem(cloudRecordKey(CONTEXT))!)).toMatchObject({
      pending: { conversationId: 'a', target: true, expectedRevision: 2 },
    });
    await store.getState().refresh();
    expect(puts(server.calls).map((call) => call.expectedRevision)).toEqual([2, 2]);
    expect(server.state().pinned).toHaveProperty('a');
    expect(store.getState()).toMatchObject({ pinned: { a: true }, uncertain: false, error: null });
  });

  it('drops a refused write, reads the pins again and reports "failed"', async () => {
    const { store, server } = setup(fakeServer({ revision: 2, pinned: {} }));
    await store.getState().refresh();
    server.fail(400);
    await store.getState().setPin('a', true);
    expect(server.calls.map((call) => call.method)).toEqual(['GET', 'PUT', 'GET']);
    expect(store.getState()).toMatchObject({ pinned: {}, error: 'failed', uncertain: false });
  });

  it('stays unconfirmed when the read after a refused write fails too', async () => {
    const { store, server } = setup(fakeServer({ revision: 2, pinned: {} }));
    await store.getState().refresh();
    server.fail(403, 0);
    await store.getState().setPin('a', true);
    expect(store.getState()).toMatchObject({ uncertain: true, error: 'unconfirmed' });
  });

  it('refuses a snapshot older than the one it holds', async () => {
    const { store, server } = setup(fakeServer({ revision: 5, pinned: { a: 5 } }));
    await store.getState().refresh();
    server.state().revision = 4;
    server.state().pinned = {};
    await store.getState().refresh();
    expect(store.getState()).toMatchObject({ revision: 5, pinned: { a: true } });
  });

  it('restores an unconfirmed write from the device and settles it with the next read', async () => {
    const record = {
      confirmedCloud: true,
      snapshot: { revision: 1, pinned: {} },
      uncertain: false,
      pending: { conversationId: 'a', target: true, expectedRevision: 1 },
      queued: [['b', true]],
    };
    // the write did reach the server before the page went away
    const server = fakeServer({ revision: 2, pinned: { a: 2 } });
    const { store } = setup(server, { [cloudRecordKey(CONTEXT)]: JSON.stringify(record) });
    await store.getState().hydrate();
    expect(store.getState()).toMatchObject({ pinned: { a: true, b: true }, uncertain: true, error: 'unconfirmed' });
    await store.getState().refresh();
    expect(puts(server.calls).map((call) => [call.conversationId, call.expectedRevision])).toEqual([['b', 2]]);
    expect(store.getState()).toMatchObject({ pinned: { a: true, b: true }, uncertain: false, error: null });
  });
});

describe('pinned islands per account', () => {
  it('starts over for another user or server, keeping each record under its own key', async () => {
    const server = fakeServer({ revision: 1, pinned: { a: 1 } });
    const memory = createMemoryStorage();
    let context = CONTEXT;
    const store = createPinnedIslandsStore({
      api: server.api,
      storage: createKeyValueStorage(() => memory),
      context: () => context,
    });
    await store.getState().refresh();
    context = { ...CONTEXT, userNo: 'u2' };
    server.change('a', false);
    await store.getState().refresh();
    expect(store.getState()).toMatchObject({ pinned: {}, revision: 2 });
    expect(Object.keys(memory.dump()).sort()).toEqual([cloudRecordKey(CONTEXT), cloudRecordKey(context)].sort());
  });
});

describe('pinned islands on a server without the pins API', () => {
  it.each([404, 405])('keeps pins on this device only after a %s, with no write to the server', async (status) => {
    const server = fakeServer();
    server.fail(status);
    const { store, memory } = setup(server, { [legacyRecordKey(CONTEXT)]: JSON.stringify({ a: true, b: false }) });
    await store.getState().refresh();
    expect(store.getState()).toMatchObject({ mode: 'legacy', pinned: { a: true }, error: null });
    expect(canChangePins(store.getState())).toBe(true);
    await store.getState().setPin('c', true);
    await store.getState().setPin('a', false);
    expect(puts(server.calls)).toEqual([]);
    expect(JSON.parse(memory.getItem(legacyRecordKey(CONTEXT))!)).toEqual({ c: true });
    expect(store.getState().pinned).toEqual({ c: true });
  });

  it('never falls back once the server confirmed its pins', async () => {
    const { store, server } = setup(fakeServer({ revision: 1, pinned: { a: 1 } }));
    await store.getState().refresh();
    server.fail(404);
    await store.getState().refresh();
    expect(store.getState()).toMatchObject({ mode: 'cloud', pinned: { a: true }, error: 'failed' });
  });
});
