import {
  ApiResponseError,
  GROUP_ACCOUNT_CHANGED,
  type GroupSession,
  type HttpClient,
  type IslandSummary,
} from '@lurq/core';
import { describe, expect, it, vi } from 'vitest';
import { createPrivateChatOpener } from './private-chat-opener';

const GROUP = 'conv-group-7';

function makeIsland(overrides: Partial<IslandSummary> = {}): IslandSummary {
  return {
    spaceNo: '7',
    conversationId: GROUP,
    directAi: {
      conversationId: 'conv-ai-known',
      unreadCount: 0,
      lastMessagePreview: null,
      lastMessageAt: null,
      lastMessageSeq: null,
    },
    ...overrides,
  } as IslandSummary;
}

interface Call {
  path: string;
  resolve(id: string): void;
  reject(error: unknown): void;
}

function world(options: { island?: IslandSummary; crossRegion?: boolean; allowed?: boolean } = {}) {
  const calls: Call[] = [];
  const post = (path: string) =>
    new Promise((resolve, reject) => calls.push({ path, resolve: (id) => resolve({ conversationId: id }), reject }));
  const http = { post } as unknown as HttpClient;
  const deps = {
    island: () => options.island ?? makeIsland(),
    allowed: () => options.allowed ?? true,
    crossRegion: () => options.crossRegion ?? false,
    groupSession: () => ({ current: () => true, http }) as unknown as GroupSession,
    registerConversation: vi.fn(),
    onBusy: vi.fn(),
    fail: vi.fn(),
  };
  const opener = createPrivateChatOpener(deps);
  const shown: string[] = [];
  const open = () => opener.open(GROUP, (id) => shown.push(id));
  return { deps, opener, calls, shown, open };
}

describe('opening the private chat of a group', () => {
  it.each([
    { name: 'a known private chat, no call', crossRegion: false, island: makeIsland(), calls: [] as string[] },
    {
      name: 'no private chat known yet: asked for',
      crossRegion: false,
      island: makeIsland({ directAi: null }),
      calls: ['/api/spaces/7/direct-ai'],
    },
    {
      name: 'a cross-region island: always asked for, even with an id known',
      crossRegion: true,
      island: makeIsland(),
      calls: ['/api/spaces/7/direct-ai'],
    },
  ])('$name', async ({ crossRegion, island, calls: expected }) => {
    const { deps, calls, shown, open } = world({ crossRegion, island });
    const done = open();
    await Promise.resolve();
    expect(calls.map((c) => c.path)).toEqual(expected);
    calls[0]?.resolve('conv-ai-asked');
    await done;
    const id = expected.length ? 'conv-ai-asked' : 'conv-ai-known';
    expect(shown).toEqual([id]);
    expect(deps.registerConversation).toHaveBeenCalledWith(id, '7');
    expect(deps.onBusy).toHaveBeenLastCalledWith(false);
  });

  it('opens only for the newest press: an older answer arriving last opens nothing', async () => {
    const { calls, shown, open } = world({ crossRegion: true });
    const first = open();
    const second = open();
    await Promise.resolve();
    calls[1]!.resolve('conv-ai-second');
    await second;
    calls[0]!.resolve('conv-ai-first');
    await first;
    expect(shown).toEqual(['conv-ai-second']);
  });

  it.each([
    { name: 'an island error', error: new ApiResponseError(43102, 'gone', null, 403), failed: true },
    { name: 'any other failure', error: new Error('offline'), failed: true },
    { name: 'the account changed meanwhile', error: new Error(GROUP_ACCOUNT_CHANGED), failed: false },
  ])('on $name shows nothing, and says so unless the account changed', async ({ error, failed }) => {
    const { deps, calls, shown, open } = world({ crossRegion: true });
    const done = open();
    await Promise.resolve();
    calls[0]!.reject(error);
    await done;
    expect(shown).toEqual([]);
    expect(deps.fail).toHaveBeenCalledTimes(failed ? 1 : 0);
    expect(deps.onBusy).toHaveBeenLastCalledWith(false);
  });

  it('says nothing of a request dropped by leaving the chat, and opens nothing for it', async () => {
    const { deps, opener, calls, shown, open } = world({ crossRegion: true });
    const done = open();
    await Promise.resolve();
    opener.cancel();
    calls[0]!.reject(new Error('offline'));
    await done;
    expect([shown, deps.fail.mock.calls]).toEqual([[], []]);
  });

  it('does nothing without "direct_ai" or a space number', async () => {
    for (const setup of [{ allowed: false }, { island: makeIsland({ spaceNo: '' }) }]) {
      const { calls, shown, open } = world(setup);
      await open();
      expect([calls.length, shown]).toEqual([0, []]);
    }
  });
});
