import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiResponseError } from '../errors/api-response-error.ts';
import type { HttpClient } from '../http/http-types.ts';
import { createQuickBarApi, type QuickBarTransport } from './quick-bar-api.ts';
import { createQuickBarController } from './quick-bar-controller.ts';
import type { QuickBarRecord } from './quick-bar-model.ts';

/** A server with etag semantics: a write based on a stale etag, or creating what exists, is a conflict. */
function fakeServer(options: { pinned?: string[] | null; chats?: boolean } = {}) {
  let serial = 1;
  const state = { pinned: options.pinned === undefined ? null : options.pinned, etag: options.pinned ? 'e1' : null };
  const writes: { pinned: string[]; etag: string | null }[] = [];
  let stallNext = false;
  const record = (): QuickBarRecord => ({
    v: 1,
    pinned: state.pinned ? [...state.pinned] : null,
    etag: state.etag,
    chats: options.chats ? [] : undefined,
  });
  const store = (pinned: string[]) => {
    serial += 1;
    state.pinned = [...pinned];
    state.etag = `e${serial}`;
  };
  const transport: QuickBarTransport = {
    read: vi.fn(() => Promise.resolve(record())),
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
    writeChat: vi.fn(() => Promise.reject(new Error('no chat sets here'))),
  };
  return {
    transport,
    writes,
    /** Someone else writes: the etag moves. */
    external: (pinned: string[]) => store(pinned),
    stallNextWrite: () => (stallNext = true),
    state,
  };
}

function controllerOn(server: ReturnType<typeof fakeServer>) {
  const controller = createQuickBarController({
    transport: server.transport,
    divinationEntry: null,
    setTimer: (run, ms) => setTimeout(run, ms),
    clearTimer: (handle) => clearTimeout(handle as ReturnType<typeof setTimeout>),
  });
  controller.configure();
  return controller;
}

describe('the personal quick bar against the server', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('refuses a sixth pin without writing', async () => {
    const server = fakeServer({ pinned: ['private', 'app:aa', 'app:bb', 'app:cc', 'app:dd'] });
    const bar = controllerOn(server);
    await bar.refresh();
    expect(await bar.submitForConversation('c1', { type: 'pin', item: 'reminder' })).toEqual({ kind: 'limit' });
    expect(server.writes).toEqual([]);
  });

  it('creates the first set without an etag, then writes on the etag it got', async () => {
    const server = fakeServer();
    const bar = controllerOn(server);
    await bar.refresh();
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
    const bar = controllerOn(server);
    await bar.refresh();
    server.external(['reminder', 'divination']);
    expect((await bar.submitForConversation('c1', intent)).kind).toBe(outcome);
    expect(server.writes).toHaveLength(writes);
    if (outcome === 'ok') expect(server.state.pinned).toEqual(['reminder', 'divination', 'private']);
  });

  it('undoes a reset on the etag the reset produced', async () => {
    const server = fakeServer({ pinned: ['private'] });
    const bar = controllerOn(server);
    await bar.refresh();
    const reset = await bar.submitForConversation('c1', { type: 'reset' });
    expect(reset.kind).toBe('ok');
    expect(server.state.pinned).toEqual(['divination', 'reminder']);
    expect((await bar.undo(reset.receipt!)).kind).toBe('ok');
    expect(server.writes.at(-1)).toEqual({ pinned: ['private'], etag: reset.receipt!.etag });
    expect(server.state.pinned).toEqual(['private']);
  });

  it('after a stall of over 10 s re-reads and counts the set the server already holds', async () => {
    const server = fakeServer({ pinned: ['reminder'] });
    const bar = controllerOn(server);
    await bar.refresh();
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
    const bar = controllerOn(server);
    await bar.refresh();
    const outcome = bar.submitForConversation('c1', { type: 'pin', item: 'private' });
    expect(bar.getConversationSnapshot('c1')).toMatchObject({ pinned: ['reminder', 'private'], saving: true });
    await outcome;
    expect(bar.getConversationSnapshot('c1').saving).toBe(false);
  });

  it('is read-only until the record was read', async () => {
    const bar = controllerOn(fakeServer());
    expect(await bar.submitForConversation('c1', { type: 'pin', item: 'private' })).toEqual({
      kind: 'failed',
      reason: 'readonly',
    });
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
