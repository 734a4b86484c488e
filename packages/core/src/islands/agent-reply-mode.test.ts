import { describe, expect, it, vi } from 'vitest';
import { createStore } from 'zustand/vanilla';
import { ApiResponseError } from '../errors/api-response-error.ts';
import type { HttpClient } from '../http/http-types.ts';
import { makeIsland } from '../im/test-support/islands.ts';
import { createAgentReplyModeStore, withQuietAgentMention } from './agent-reply-mode.ts';
import { createIslandErrors } from './island-errors.ts';
import type { IslandSummary } from './island-summary.ts';

function setup(options: {
  mode?: string | null;
  crossRegion?: boolean;
  allowed?: string[];
  answer?: () => Promise<void>;
}) {
  const seenDuringRequest: (string | null)[] = [];
  const conversations = createStore<{
    groups: IslandSummary[];
    applyAgentReplyMode(spaceNo: string, mode: string | null): void;
    refresh(): Promise<boolean>;
  }>()((set) => ({
    groups: [makeIsland({ spaceNo: 's1', conversationId: 'g1', agentReplyMode: options.mode ?? null })],
    applyAgentReplyMode: (spaceNo, mode) =>
      set((state) => ({
        groups: state.groups.map((island) =>
          island.spaceNo === spaceNo ? { ...island, agentReplyMode: mode } : island,
        ),
      })),
    refresh: vi.fn(() => Promise.resolve(true)),
  }));
  const modeNow = () => conversations.getState().groups[0]!.agentReplyMode;
  const put = vi.fn(async () => {
    seenDuringRequest.push(modeNow());
    await (options.answer ?? (() => Promise.resolve()))();
  });
  const toast = vi.fn();
  const translate = (key: string, values?: Record<string, unknown>) => (values ? `${key} ${values.name}` : key);
  const allowed = options.allowed ?? ['agent_reply_mode', 'agent_reply_mode.write'];
  const store = createAgentReplyModeStore({
    http: { put } as unknown as HttpClient,
    checks: {
      canUseIslandCapability: (_id, name) => allowed.includes(name),
      isCrossRegionGroup: () => options.crossRegion ?? false,
    },
    islandErrors: createIslandErrors({ translate, toast, refreshIslands: () => undefined }),
    conversations,
    translate,
    toast,
    newIdempotencyKey: () => 'key-1',
  });
  return { store, put, toast, modeNow, seenDuringRequest, conversations };
}

const failWith = (error: unknown) => () => Promise.reject(error);

describe('the agent reply-mode switch', () => {
  it.each([
    {
      name: 'a free agent goes quiet at once',
      setup: { mode: 'FREE' },
      during: 'MENTION_ONLY',
      after: 'MENTION_ONLY',
      toast: 'chat.agentModePassiveToast Octo',
      key: false,
    },
    {
      name: 'an agent of unknown mode counts as free',
      setup: { mode: 'AUTO' },
      during: 'MENTION_ONLY',
      after: 'MENTION_ONLY',
      toast: 'chat.agentModePassiveToast Octo',
      key: false,
    },
    {
      name: 'a quiet agent answers freely again',
      setup: { mode: 'MENTION_ONLY' },
      during: 'FREE',
      after: 'FREE',
      toast: 'chat.agentModeFreeToast Octo',
      key: false,
    },
    {
      name: 'a failed write puts the old mode back',
      setup: { mode: 'FREE', answer: failWith(new Error('offline')) },
      during: 'MENTION_ONLY',
      after: 'FREE',
      toast: 'chat.agentModeFailed',
      key: false,
    },
    {
      name: 'an island refusal says why',
      setup: { mode: 'FREE', answer: failWith(new ApiResponseError(43103, 'nope', null)) },
      during: 'MENTION_ONLY',
      after: 'FREE',
      toast: 'island.saveUnavailable',
      key: false,
    },
    {
      name: 'a cross-region island waits for the server and sends a key',
      setup: { mode: 'FREE', crossRegion: true },
      during: 'FREE',
      after: 'MENTION_ONLY',
      toast: 'chat.agentModePassiveToast Octo',
      key: true,
    },
    {
      name: 'a cross-region island keeps its mode when the write fails',
      setup: { mode: 'FREE', crossRegion: true, answer: failWith(new Error('offline')) },
      during: 'FREE',
      after: 'FREE',
      toast: 'chat.agentModeFailed',
      key: true,
    },
  ])('$name', async ({ setup: given, during, after, toast: text, key }) => {
    const { store, put, toast, modeNow, seenDuringRequest, conversations } = setup(given);
    await store.getState().toggle('g1', 'Octo');
    expect(seenDuringRequest).toEqual([during]);
    expect(modeNow()).toBe(after);
    expect(toast.mock.calls).toEqual([[text]]);
    expect(put).toHaveBeenCalledWith('/api/spaces/s1/agent/reply-mode', {
      body: { replyMode: given.mode === 'MENTION_ONLY' ? 'FREE' : 'MENTION_ONLY' },
      ...(key ? { headers: { 'Idempotency-Key': 'key-1' } } : {}),
    });
    const refreshed = (conversations.getState().refresh as ReturnType<typeof vi.fn>).mock.calls.length;
    expect(refreshed).toBe(text.startsWith('chat.agentMode') && !text.endsWith('Failed') ? 1 : 0);
    expect(store.getState().busy).toEqual({});
  });

  it.each([
    ['reading the mode', ['agent_reply_mode.write']],
    ['writing it', ['agent_reply_mode']],
  ])('is not offered without %s', async (_name, allowed) => {
    const { store, put } = setup({ mode: 'FREE', allowed });
    expect(store.getState().available('g1')).toBe(false);
    expect(await store.getState().toggle('g1', 'Octo')).toBeNull();
    expect(put).not.toHaveBeenCalled();
  });

  it('takes one press at a time per island', async () => {
    let finish!: () => void;
    const { store, put, modeNow } = setup({ mode: 'FREE', answer: () => new Promise<void>((r) => (finish = r)) });
    const first = store.getState().toggle('g1', 'Octo');
    expect(store.getState().busy).toEqual({ s1: true });
    expect(await store.getState().toggle('g1', 'Octo')).toBeNull();
    finish();
    expect(await first).toBe('MENTION_ONLY');
    expect(put).toHaveBeenCalledTimes(1);
    expect(modeNow()).toBe('MENTION_ONLY');
  });

  it('lets an answer that arrives after an account change touch nothing', async () => {
    let fail!: (error: unknown) => void;
    const { store, toast, modeNow } = setup({
      mode: 'FREE',
      answer: () => new Promise<void>((_resolve, reject) => (fail = reject)),
    });
    const pressed = store.getState().toggle('g1', 'Octo');
    store.getState().reset();
    fail(new Error('Request context changed'));
    expect(await pressed).toBeNull();
    expect(toast).not.toHaveBeenCalled();
    expect(modeNow()).toBe('MENTION_ONLY');
  });
});

describe('waking a quiet agent', () => {
  it.each([
    ['a quiet agent is named first', 'remind me', 'MENTION_ONLY', '@Octo remind me'],
    ['a text that names it already stays', '@Octo remind me', 'MENTION_ONLY', '@Octo remind me'],
    ['an empty text stays empty', '', 'MENTION_ONLY', ''],
    ['a free agent needs no name', 'remind me', 'FREE', 'remind me'],
    ['an unknown mode needs no name', 'remind me', null, 'remind me'],
  ])('%s', (_name, text, mode, expected) => {
    expect(withQuietAgentMention(text, mode, 'Octo')).toBe(expected);
  });
});
