import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiResponseError } from '../errors/api-response-error.ts';
import type { HttpClient } from '../http/http-types.ts';
import { createQuickBarApi, type QuickBarTransport } from './quick-bar-api.ts';
import { createQuickBarController } from './quick-bar-controller.ts';
import type { QuickBarRecord } from './quick-bar-model.ts';
import { createKeyValueStorage, createMemoryStorage, type KeyValueStorage } from '../storage/key-value-storage.ts';

/** A server with etag semantics: a write based on a stale etag, or creating what exists, is a conflict. */
function fakeServer(options: { pinned?: string[] | null; chats?: Record<string, string[]>; readStatus?: number } = {}) {
  let serial = 1;
  const state = { pinned: options.pinned === undefined ? null : options.pinned, etag: options.pinned ? 'e1' : null };
  const chatSets = new Map(
    Object.entries(options.chats ?? {}).map(([id, pinned]) => [id, { pinned, etag: `c-${id}-1` }]),
  );
  const writes: { pinned: string[]; etag: string | null; chat?: string }[] = [];
  const deletes: { chat: string; etag: string | null }[] = [];
  let stallNext = false;
  const record = (): QuickBarRecord => ({
    v: 1,
    pinned: state.pinned ? [...state.pinned] : null,
    etag: state.etag,
    chats: options.chats
      ? [...chatSets].map(([conversationId, set]) => ({
          conversationId,
          v: 1,
          pinned: [...set.pinned],
          etag: set.etag,
        }))
      : undefined,
  });
  const conflict = () => Promise.reject(new ApiResponseError(409, 'etag mismatch', null, 200));
  const store = (pinned: string[]) => {
    serial += 1;
    state.pinned = [...pinned];
    state.etag = `e${serial}`;
  };
  const transport: QuickBarTransport = {
    read: vi.fn(() =>
      options.readStatus
        ? Promise.reject(new ApiResponseError(0, 'missing', null, options.readStatus))
        : Promise.resolve(record()),
    ),
    writeDefault: vi.fn((pinned: readonly string[], etag: string | null) => {
      writes.push({ pinned: [...pinned], etag });
      if (etag !== state.etag) return Promise.reject(new ApiResponseError(409, 'etag mismatch', null, 200));
      store([...pinned]);
      if (stallNext) {
        stallNext = false;
        return new Promise<QuickBarRecord>(() => undefined);
      }
      return Promise.resolve(record());
    }),
    writeChat: vi.fn((chat: string, pinned: readonly string[], etag: string | null) => {
      writes.push({ pinned: [...pinned], etag, chat });
      if (!options.chats) return Promise.reject(new ApiResponseError(0, 'missing', null, 404));
      if (etag !== (chatSets.get(chat)?.etag ?? null)) return conflict();
      serial += 1;
      chatSets.set(chat, { pinned: [...pinned], etag: `c-${chat}-${serial}` });
      return Promise.resolve({
        conversationId: chat,
        v: 1,
        pinned: [...pinned],
        etag: `c-${chat}-${serial}`,
        evicted: [],
      });
    }),
    deleteChat: vi.fn((chat: string, etag: string | null) => {
      deletes.push({ chat, etag });
      if (chatSets.get(chat)?.etag !== etag) return conflict();
      chatSets.delete(chat);
      return Promise.resolve({ deleted: true });
    }),
    promoteChat: vi.fn((chat: string, chatEtag: string | null, defaultEtag: string | null) => {
      const set = chatSets.get(chat);
      if (!set || set.etag !== chatEtag || state.etag !== defaultEtag) return conflict();
      chatSets.delete(chat);
      store(set.pinned);
      return Promise.resolve({ default: { v: 1, pinned: [...set.pinned], etag: state.etag } });
    }),
  };
  return {
    transport,
    writes,
    deletes,
    chatSets,
    /** Someone else writes: the etag moves. */
    external: (pinned: string[]) => store(pinned),
    stallNextWrite: () => (stallNext = true),
    state,
  };
}

const MIRA = { scope: { account: '100001', environment: 'dev' }, customize: true, divinationEntry: null };

async function controllerOn(server: ReturnType<typeof fakeServer>, storage?: KeyValueStorage) {
  const controller = createQuickBarController({
    transport: server.transport,
    storage,
    setTimer: (run, ms) => setTimeout(run, ms),
    clearTimer: (handle) => clearTimeout(handle as ReturnType<typeof setTimeout>),
  });
  await controller.configure(MIRA);
  return controller;
}

describe('the personal quick bar against the server', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('refuses a sixth pin without writing', async () => {
    const server = fakeServer({ pinned: ['private', 'app:aa', 'app:bb', 'app:cc', 'app:dd'] });
    const bar = await controllerOn(server);
    expect(await bar.submitForConversation('c1', { type: 'pin', item: 'reminder' })).toEqual({ kind: 'limit' });
    expect(server.writes).toEqual([]);
  });

  it('creates the first set without an etag, then writes on the etag it got', async () => {
    const server = fakeServer();
    const bar = await controllerOn(server);
    expect((await bar.submitForConversation('c1', { type: 'pin', item: 'private' })).kind).toBe('ok');
    expect((await bar.submitForConversation('c1', { type: 'unpin', item: 'reminder' })).kind).toBe('ok');
    expect(server.writes).toEqual([
      { pinned: ['divination', 'reminder', 'private'], etag: null },
      { pinned: ['divination', 'private'], etag: 'e2' },
    ]);
  });

  it.each([
    ['a pin re-reads and applies again', { type: 'pin', item: 'private' } as const, 'ok', 2],
    ['a reorder reports the conflict', { type: 'reorder', items: ['divination', 'reminder'] } as const, 'conflict', 1],
  ])('after a write elsewhere, %s', async (_name, intent, outcome, writes) => {
    const server = fakeServer({ pinned: ['reminder', 'divination'] });
    const bar = await controllerOn(server);
    server.external(['reminder', 'divination']);
    expect((await bar.submitForConversation('c1', intent)).kind).toBe(outcome);
    expect(server.writes).toHaveLength(writes);
    if (outcome === 'ok') expect(server.state.pinned).toEqual(['reminder', 'divination', 'private']);
  });

  it('undoes a reset on the etag the reset produced', async () => {
    const server = fakeServer({ pinned: ['private'] });
    const bar = await controllerOn(server);
    const reset = await bar.submitForConversation('c1', { type: 'reset' });
    expect(reset.kind).toBe('ok');
    expect(server.state.pinned).toEqual(['divination', 'reminder']);
    expect((await bar.undo(reset.receipt!)).kind).toBe('ok');
    expect(server.writes.at(-1)).toEqual({ pinned: ['private'], etag: reset.receipt!.etag });
    expect(server.state.pinned).toEqual(['private']);
  });

  it('after a stall of over 10 s re-reads and counts the set the server already holds', async () => {
    const server = fakeServer({ pinned: ['reminder'] });
    const bar = await controllerOn(server);
    server.stallNextWrite();
    const outcome = bar.submitForConversation('c1', { type: 'pin', item: 'private' });
    await vi.advanceTimersByTimeAsync(11_000);
    expect((await outcome).kind).toBe('ok');
    expect(server.writes).toHaveLength(1);
    expect(server.transport.read).toHaveBeenCalledTimes(2);
    expect(bar.getConversationSnapshot('c1').pinned).toEqual(['reminder', 'private']);
  });

  it('shows an edit at once, before the server answers', async () => {
    const server = fakeServer({ pinned: ['reminder'] });
    const bar = await controllerOn(server);
    const outcome = bar.submitForConversation('c1', { type: 'pin', item: 'private' });
    expect(bar.getConversationSnapshot('c1')).toMatchObject({ pinned: ['reminder', 'private'], saving: true });
    await outcome;
    expect(bar.getConversationSnapshot('c1').saving).toBe(false);
  });

  it.each([
    ['signed out', { ...MIRA, scope: null }, {}],
    ['customising is off', { ...MIRA, customize: false }, {}],
    ['the record could not be read', MIRA, { readStatus: 503 }],
    ['the server has no quick bar', MIRA, { readStatus: 404 }],
  ])('is read-only when %s', async (_name, configuration, serverOptions) => {
    const server = fakeServer(serverOptions);
    const bar = await controllerOn(server);
    await bar.configure(configuration);
    expect(await bar.submitForConversation('c1', { type: 'pin', item: 'private' })).toEqual({
      kind: 'failed',
      reason: 'readonly',
    });
    expect(server.writes).toEqual([]);
  });

  it('settles work queued under another account read-only', async () => {
    const server = fakeServer({ pinned: ['reminder'] });
    const bar = await controllerOn(server);
    server.stallNextWrite();
    const first = bar.submitForConversation('c1', { type: 'pin', item: 'private' });
    const second = bar.submitForConversation('c1', { type: 'unpin', item: 'reminder' });
    await vi.waitFor(() => expect(server.writes).toHaveLength(1));
    void bar.configure({ ...MIRA, scope: { account: '100002', environment: 'dev' } });
    await vi.advanceTimersByTimeAsync(11_000);
    expect(await first).toEqual({ kind: 'failed', reason: 'readonly' });
    expect(await second).toEqual({ kind: 'failed', reason: 'readonly' });
    expect(server.writes).toHaveLength(1);
  });
});

describe('quick bar requests', () => {
  it.each([
    ['a first write asks that nothing exists yet', null, { 'If-None-Match': '*' }],
    ['a later write names the etag it was based on', 'e7', { 'If-Match': 'e7' }],
  ])('%s', async (_name, etag, headers) => {
    const put = vi.fn((_path: string, _options?: unknown) =>
      Promise.resolve({ v: 1, pinned: ['private'], etag: 'e8' }),
    );
    const api = createQuickBarApi({ put } as unknown as HttpClient, { isContextCurrent: () => true });
    await api.writeDefault(['private'], etag);
    expect(put).toHaveBeenCalledWith(
      '/api/me/quick-bar',
      expect.objectContaining({ headers, body: { v: 1, pinned: ['private'] }, skipReplayAfterAuthRefresh: true }),
    );
  });
});

describe('a chat set of its own', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('is created by a reorder in a chat that follows the default, and undo drops it again', async () => {
    const server = fakeServer({ pinned: ['reminder', 'private'], chats: {} });
    const bar = await controllerOn(server);
    const reorder = await bar.submitForConversation('c1', { type: 'reorder', items: ['private', 'reminder'] });
    expect(reorder.kind).toBe('ok');
    expect(server.writes).toEqual([{ chat: 'c1', pinned: ['private', 'reminder'], etag: null }]);
    expect(bar.getConversationSnapshot('c1')).toMatchObject({ mode: 'custom', pinned: ['private', 'reminder'] });
    expect(bar.getConversationSnapshot('c2')).toMatchObject({ mode: 'default', pinned: ['reminder', 'private'] });

    expect((await bar.undo(reorder.receipt!)).kind).toBe('ok');
    expect(server.deletes).toEqual([{ chat: 'c1', etag: reorder.receipt!.etag }]);
    expect(bar.getConversationSnapshot('c1')).toMatchObject({ mode: 'default', pinned: ['reminder', 'private'] });
  });

  it.each([
    ['"use_default" drops it', { type: 'use_default' } as const, ['reminder'], []],
    ['"set_default" makes it the default', { type: 'set_default' } as const, ['private'], []],
  ])('%s', async (_name, intent, shown, chatsLeft) => {
    const server = fakeServer({ pinned: ['reminder'], chats: { c1: ['private'] } });
    const bar = await controllerOn(server);
    expect(bar.getConversationSnapshot('c1')).toMatchObject({ mode: 'custom', pinned: ['private'] });
    expect((await bar.submitForConversation('c1', intent)).kind).toBe('ok');
    expect(bar.getConversationSnapshot('c1')).toMatchObject({ mode: 'default', pinned: shown });
    expect(bar.getConversationSnapshot('c2').pinned).toEqual(shown);
    expect([...server.chatSets.keys()]).toEqual(chatsLeft);
  });

  it.each([
    ['"use_default"', { type: 'use_default' } as const],
    ['"set_default"', { type: 'set_default' } as const],
  ])('%s after the chat set changed elsewhere reports the conflict', async (_name, intent) => {
    const server = fakeServer({ pinned: ['reminder'], chats: { c1: ['private'] } });
    const bar = await controllerOn(server);
    server.chatSets.set('c1', { pinned: ['private', 'reminder'], etag: 'c-c1-elsewhere' });
    expect((await bar.submitForConversation('c1', intent)).kind).toBe('conflict');
    expect(server.chatSets.get('c1')?.pinned).toEqual(['private', 'reminder']);
  });

  it('a server without chat sets takes every edit on the default', async () => {
    const server = fakeServer({ pinned: ['reminder', 'private'] });
    const bar = await controllerOn(server);
    expect((await bar.submitForConversation('c1', { type: 'reorder', items: ['private', 'reminder'] })).kind).toBe(
      'ok',
    );
    expect(server.writes).toEqual([{ pinned: ['private', 'reminder'], etag: 'e1' }]);
    expect(bar.getConversationSnapshot('c2').pinned).toEqual(['private', 'reminder']);
  });
});

describe('the cached bar', () => {
  const key = 'quick-bar:v2:100001:dev';
  const legacyKey = 'quick-bar:v1:100001:dev';

  it.each([
    [
      'the current cache',
      { [key]: JSON.stringify({ protocol: 'v5', default: { pinned: ['private'], etag: 'x' }, chats: {} }) },
      ['private'],
    ],
    [
      'the older cache when the current one is broken',
      { [key]: '{nope', [legacyKey]: JSON.stringify({ pinned: ['reminder', 'bad id!'], etag: 'y' }) },
      ['reminder'],
    ],
    ['the defaults when nothing is cached', {}, ['divination', 'reminder']],
  ])('shows %s before the server answers', async (_name, stored, shown) => {
    const memory = createMemoryStorage();
    const storage = createKeyValueStorage(() => memory);
    for (const [k, v] of Object.entries(stored)) await storage.setItem(k, v);
    const server = fakeServer({ pinned: ['app:late'] });
    let answer!: () => void;
    server.transport.read = vi.fn(
      () =>
        new Promise<QuickBarRecord>(
          (resolve) => (answer = () => resolve({ v: 1, pinned: ['app:late'], etag: 'e1', chats: undefined })),
        ),
    );
    const bar = createQuickBarController({
      transport: server.transport,
      storage,
      setTimer: () => 0,
      clearTimer: () => undefined,
    });
    const loaded = bar.configure(MIRA);
    expect(bar.getConversationSnapshot('c1').hydrated).toBe(false);
    await vi.waitFor(() => expect(server.transport.read).toHaveBeenCalled());
    expect(bar.getConversationSnapshot('c1')).toMatchObject({ hydrated: true, ready: false, pinned: shown });
    answer();
    await loaded;
    expect(bar.getConversationSnapshot('c1').pinned).toEqual(['app:late']);
  });

  it('keeps what the server confirmed for the next start', async () => {
    const memory = createMemoryStorage();
    const storage = createKeyValueStorage(() => memory);
    const server = fakeServer({ pinned: ['reminder'] });
    const bar = await controllerOn(server, storage);
    await bar.submitForConversation('c1', { type: 'pin', item: 'private' });
    await vi.waitFor(async () =>
      expect(JSON.parse((await storage.getItem(key)) ?? 'null')).toEqual({
        protocol: 'v4.1',
        default: { pinned: ['reminder', 'private'], etag: 'e2' },
        chats: {},
      }),
    );
  });
});

describe('how an edit settled is reported', () => {
  it.each([
    [
      'a pin on the default set',
      { pinned: ['reminder'] },
      { type: 'pin', item: 'private' } as const,
      { action: 'pin', outcome: 'ok', item: 'private', pinned_count: 2, mode_before: 'default', scope: 'default' },
    ],
    [
      'a sixth pin',
      { pinned: ['app:aa', 'app:bb', 'app:cc', 'app:dd', 'reminder'] },
      { type: 'pin', item: 'private' } as const,
      { action: 'pin', outcome: 'limit', item: 'private', pinned_count: 5 },
    ],
    [
      'dropping a chat set',
      { pinned: ['reminder'], chats: { c1: ['private'] } },
      { type: 'use_default' } as const,
      { action: 'use_default', outcome: 'ok', mode_before: 'custom', scope: 'chat', custom_chat_count: 0 },
    ],
  ])('%s', async (_name, serverOptions, intent, expected) => {
    const server = fakeServer(serverOptions);
    const track = vi.fn();
    const bar = createQuickBarController({
      transport: server.transport,
      track,
      setTimer: () => 0,
      clearTimer: () => undefined,
    });
    await bar.configure(MIRA);
    await bar.submitForConversation('c1', intent, { kind: 'group', source: 'long_press_menu' });
    expect(track).toHaveBeenCalledTimes(1);
    expect(track).toHaveBeenCalledWith(
      'quick_bar_pin_change',
      expect.objectContaining({ ...expected, source: 'long_press_menu', chat_kind: 'group', conversation_id: 'c1' }),
    );
  });
});
