import type { IslandPrivacy, PrivateModeSettings } from '@lurq/schemas';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { HttpClient } from '../http/http-types.ts';
import { createRealtimeDispatcher } from '../realtime/dispatcher.ts';
import { createPrivacyApi, PRIVACY_REQUEST_LIMIT_MS, type PrivacyApi } from './privacy-api.ts';
import { isPrivacyError } from './privacy-errors.ts';
import { shouldHideMessageDetails } from './private-mode-answers.ts';
import { createPrivateModeController, type PrivateModeSnapshot } from './private-mode-controller.ts';
import { startPrivateModeSync } from './private-mode-sync.ts';

const makeSettings = (overrides: Partial<PrivateModeSettings> = {}): PrivateModeSettings => ({
  userNo: '100001',
  socialHidden: false,
  oysterDisabled: false,
  numberSearchDisabled: false,
  hideMessageDetails: false,
  version: 3,
  dockTabVisible: false,
  ...overrides,
});

interface Pending<T> {
  resolve(value: T): void;
  reject(error: unknown): void;
}

/** A privacy API whose answers the test gives one by one. */
function fakeApi() {
  const reads: Pending<PrivateModeSettings>[] = [];
  const updates: { body: unknown; reply: Pending<PrivateModeSettings> }[] = [];
  const islands: { spaceNo: string; reply: Pending<IslandPrivacy> }[] = [];
  const api: PrivacyApi = {
    read: () => new Promise((resolve, reject) => reads.push({ resolve, reject })),
    update: (body) => new Promise((resolve, reject) => updates.push({ body, reply: { resolve, reject } })),
    island: (spaceNo) => new Promise((resolve, reject) => islands.push({ spaceNo, reply: { resolve, reject } })),
    ownContent: async () => ({ items: [], nextCursor: null }),
    deleteContent: async () => undefined,
  };
  return { api, reads, updates, islands };
}

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

function setup(scope: { value: string | null } = { value: 'http://api:100001' }) {
  const fake = fakeApi();
  const controller = createPrivateModeController({ api: fake.api, currentScope: () => scope.value });
  return { ...fake, controller, scope, state: () => controller.getState() };
}

/** A controller holding confirmed settings. */
async function readySetup(settings = makeSettings()) {
  const world = setup();
  const read = world.state().refresh();
  world.reads[0]!.resolve(settings);
  await read;
  return world;
}

describe('private-mode saves', () => {
  it.each([
    ['the same version', makeSettings({ oysterDisabled: true, version: 3 })],
    ['a changed field that does not match', makeSettings({ oysterDisabled: false, version: 4 })],
  ])(
    'an answer with %s is unconfirmed, re-read, and leaves the failed state while the server is behind',
    async (_, answer) => {
      const world = await readySetup();
      const saving = world.state().update({ oysterDisabled: true });
      expect(world.updates[0]!.body).toEqual({ expectedVersion: 3, oysterDisabled: true });
      world.updates[0]!.reply.resolve(answer);
      await flush();
      expect(world.reads).toHaveLength(2);
      world.reads[1]!.resolve(makeSettings({ version: 3 }));
      await expect(saving).rejects.toSatisfy((error) => isPrivacyError(error, 'unconfirmed'));
      expect(world.state()).toMatchObject({ ready: false, failed: true, saving: false });
    },
  );

  it('refuses a second change while the first is saving: one request', async () => {
    const world = await readySetup();
    const first = world.state().update({ oysterDisabled: true });
    await expect(world.state().update({ numberSearchDisabled: true })).rejects.toSatisfy((error) =>
      isPrivacyError(error, 'unavailable'),
    );
    world.updates[0]!.reply.resolve(makeSettings({ oysterDisabled: true, version: 4 }));
    await expect(first).resolves.toMatchObject({ version: 4 });
    expect(world.updates).toHaveLength(1);
    expect(world.state()).toMatchObject({ ready: true, saving: false, settings: { oysterDisabled: true } });
  });

  it('re-reads instead of taking the answer when a read started during the save', async () => {
    const world = await readySetup();
    const saving = world.state().update({ hideMessageDetails: true });
    void world.state().refresh(true);
    world.updates[0]!.reply.resolve(makeSettings({ hideMessageDetails: true, version: 4 }));
    await flush();
    expect(world.reads).toHaveLength(3);
    world.reads[2]!.resolve(makeSettings({ hideMessageDetails: true, version: 5 }));
    await saving;
    expect(world.state().settings?.version).toBe(5);
  });

  it('a failed save that the server did take (newer version on re-read) stays usable', async () => {
    const world = await readySetup();
    const saving = world.state().update({ oysterDisabled: true });
    world.updates[0]!.reply.reject(new Error('network'));
    await flush();
    world.reads[1]!.resolve(makeSettings({ oysterDisabled: true, version: 4 }));
    await expect(saving).rejects.toThrow('network');
    expect(world.state()).toMatchObject({ ready: true, failed: false });
  });

  it('is unavailable without confirmed settings', async () => {
    const world = setup();
    await expect(world.state().update({ oysterDisabled: true })).rejects.toSatisfy((error) =>
      isPrivacyError(error, 'unavailable'),
    );
    expect(world.updates).toHaveLength(0);
  });
});

describe('private-mode reads and scope', () => {
  it('refuses a read older than the held settings and marks the state failed', async () => {
    const world = await readySetup(makeSettings({ version: 7 }));
    const read = world.state().refresh(true);
    world.reads[1]!.resolve(makeSettings({ version: 6 }));
    await read;
    expect(world.state()).toMatchObject({ ready: false, failed: true, settings: { version: 7 } });
  });

  it('joins a running read unless forced', async () => {
    const world = setup();
    void world.state().refresh();
    void world.state().refresh();
    expect(world.reads).toHaveLength(1);
    void world.state().refresh(true);
    expect(world.reads).toHaveLength(2);
  });

  it('drops the answer of another scope and starts clean for the new one', async () => {
    const world = setup();
    const read = world.state().refresh();
    world.scope.value = 'http://api:100002';
    world.reads[0]!.resolve(makeSettings());
    await read;
    world.state().invalidateIsland('1001');
    expect(world.state()).toMatchObject({ scope: 'http://api:100002', settings: null, ready: false });
  });

  it('island changes forget one flag at once and reload only that island', async () => {
    const world = await readySetup();
    for (const spaceNo of ['1001', '1002']) {
      const loading = world.state().refreshIsland(spaceNo);
      world.islands.at(-1)!.reply.resolve({ spaceNo, protectedByPrivateMode: true });
      await loading;
    }
    const revision = world.state().revision;
    world.state().invalidateIsland('1001');
    expect(world.state()).toMatchObject({
      islands: { 1002: true },
      invalidatedSpaceNo: '1001',
      revision: revision + 1,
    });
    void world.state().refreshIsland('1001');
    void world.state().refreshIsland('1001');
    expect(world.islands.map((entry) => entry.spaceNo)).toEqual(['1001', '1002', '1001']);
  });

  it('drops an island answer that arrives after its invalidation', async () => {
    const world = await readySetup();
    const loading = world.state().refreshIsland('1001');
    world.state().invalidateIsland('1001');
    world.islands[0]!.reply.resolve({ spaceNo: '1001', protectedByPrivateMode: true });
    await loading;
    expect(world.state().islands).toEqual({});
  });
});

describe('message details', () => {
  const scope = 'http://api:100001';
  const snapshot = (overrides: Partial<PrivateModeSnapshot>): PrivateModeSnapshot => ({
    scope,
    settings: makeSettings(),
    ready: true,
    saving: false,
    failed: false,
    islands: {},
    revision: 0,
    invalidatedSpaceNo: null,
    ...overrides,
  });

  it.each<[string, Partial<PrivateModeSnapshot>, string | null, boolean]>([
    ['confirmed and off', {}, scope, false],
    ['confirmed and on', { settings: makeSettings({ hideMessageDetails: true }) }, scope, true],
    ['not read yet', { settings: null, ready: false }, scope, true],
    ['being re-read', { ready: false }, scope, true],
    ['being saved', { saving: true }, scope, true],
    ['of another user', {}, 'http://api:100002', true],
    ['nobody signed in', {}, null, true],
  ])('%s: hidden %s', (_, overrides, currentScope, hidden) => {
    expect(shouldHideMessageDetails(snapshot(overrides), currentScope)).toBe(hidden);
  });
});

describe('privacy API', () => {
  function apiWith(reply: () => Promise<unknown>) {
    const http = { get: vi.fn(reply), put: vi.fn(reply) } as unknown as HttpClient;
    return { http, api: createPrivacyApi({ httpClient: http, currentUserNo: () => '100001' }) };
  }

  afterEach(() => vi.useRealTimers());

  it('gives up after 15 s with "Privacy request timeout"', async () => {
    vi.useFakeTimers();
    const { api } = apiWith(() => new Promise(() => undefined));
    const read = api.read();
    const settled = expect(read).rejects.toThrow('Privacy request timeout');
    await vi.advanceTimersByTimeAsync(PRIVACY_REQUEST_LIMIT_MS);
    await settled;
  });

  it('refuses settings of another account', async () => {
    const { api } = apiWith(async () => makeSettings({ userNo: '100002' }));
    await expect(api.read()).rejects.toThrow('Privacy account mismatch');
  });

  it('sends nothing for an update without a change, or with a key it does not know', async () => {
    const { api, http } = apiWith(async () => makeSettings());
    await expect(api.update({ expectedVersion: 1 })).rejects.toThrow('Validation failed');
    await expect(api.update({ expectedVersion: 1, userNo: 'x' } as never)).rejects.toThrow('Validation failed');
    expect(http.put).not.toHaveBeenCalled();
  });

  it('encodes the island number into the path', async () => {
    const { api, http } = apiWith(async () => ({ spaceNo: 'a/b', protectedByPrivateMode: false }));
    await api.island('a/b');
    expect(vi.mocked(http.get).mock.calls[0]![0]).toBe('/api/me/private-mode/islands/a%2Fb');
  });
});

describe('private-mode sync', () => {
  let world: ReturnType<typeof setup>;
  const events = createRealtimeDispatcher(() => undefined);
  const triggers = { active: new Set<() => void>(), recovery: new Set<() => void>(), resync: new Set<() => void>() };
  const subscribe = (set: Set<() => void>) => (listener: () => void) => {
    set.add(listener);
    return () => set.delete(listener);
  };
  let stop: () => void;

  beforeEach(() => {
    world = setup();
    stop = startPrivateModeSync({
      controller: world.controller,
      events,
      subscribeAppActive: subscribe(triggers.active),
      subscribeNetworkRecovery: subscribe(triggers.recovery),
      subscribeResync: subscribe(triggers.resync),
    });
  });
  afterEach(() => stop());

  it('reads at the start and joins later requests with the running read', () => {
    expect(world.reads).toHaveLength(1);
    for (const set of Object.values(triggers)) for (const listener of set) listener();
    expect(world.reads).toHaveLength(1);
  });

  it('reads again when the read failed while another was asked for', async () => {
    for (const listener of triggers.active) listener();
    world.reads[0]!.reject(new Error('offline'));
    await flush();
    expect(world.reads).toHaveLength(2);
    world.reads[1]!.resolve(makeSettings());
    await flush();
    expect(world.state().ready).toBe(true);
  });

  it('follows the privacy events', async () => {
    world.reads[0]!.resolve(makeSettings());
    await flush();
    events.dispatch('privacy.changed', {});
    expect(world.state().ready).toBe(false);
    expect(world.reads).toHaveLength(2);
    events.dispatch('island.privacy.changed', { spaceNo: 1001 });
    expect(world.islands.map((entry) => entry.spaceNo)).toEqual(['1001']);
  });

  it('resets the controller when stopped', async () => {
    world.reads[0]!.resolve(makeSettings());
    await flush();
    stop();
    expect(world.state()).toMatchObject({ scope: null, settings: null });
  });
});
