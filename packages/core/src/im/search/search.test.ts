import { describe, expect, it, vi } from 'vitest';
import type { ImMessage } from '@lurq/schemas';
import type { IslandSummary } from '../../islands/island-summary.ts';
import { createChatSearch, SEARCH_DEBOUNCE_MS, type ChatSearchPage } from './chat-search.ts';
import { searchConversations } from './conversation-search.ts';
import { highlightSegments, searchPreviewText } from './search-preview.ts';

describe('search preview window', () => {
  it.each([
    ['a hit near the start is not cut', 'see abc here', 'abc', false, 'see abc here'],
    ['20 characters before the hit keep the last 8', '01234567890123456789hit!', 'hit', false, '…23456789hit!'],
    ['a cut never splits an inline emoji', 'xxxxxxxxxx[smile]abchit', 'hit', false, '…[smile]abchit'],
    ['a cut never splits a surrogate pair', 'xxxxxxxxxxxxxx😀1234567hit', 'hit', false, '…😀1234567hit'],
    ['markdown shows as plain text', '**bold** and [a link](https://x.test) hit', 'link', true, '…d and a link hit'],
    [
      'a keyword only in the raw markdown keeps the raw text',
      'see [docs](https://x.test)',
      'x.test',
      true,
      '…https://x.test)',
    ],
  ])('%s', (_name, text, keyword, markdown, expected) => {
    expect(searchPreviewText(text, keyword, markdown)).toBe(expected);
  });

  it('marks every occurrence, whatever the case', () => {
    expect(highlightSegments('Abc abc x', 'ABC')).toEqual([
      { text: 'Abc', hit: true },
      { text: ' ', hit: false },
      { text: 'abc', hit: true },
      { text: ' x', hit: false },
    ]);
  });
});

function island(over: Partial<IslandSummary> & { names?: [string, 'USER' | 'AI_AGENT'][] }): IslandSummary {
  const { names = [], ...rest } = over;
  return {
    spaceNo: '1',
    collaborationGroup: null,
    conversationId: 'conv-1',
    displayName: 'island',
    unreadCount: 0,
    lastMessagePreview: null,
    lastMessageAt: null,
    lastMessageSeq: null,
    createdAt: null,
    status: null,
    members: names.map(([displayName, participantType], index) => ({
      participantId: `p${index}`,
      participantType,
      avatar: null,
      avatarFrame: null,
      displayName,
      personNo: null,
      role: null,
    })),
    agentReplyMode: null,
    pendingPartnerAvatar: null,
    directAi: null,
    archived: false,
    firstMeetStrategyArm: null,
    ...rest,
  } as IslandSummary;
}

describe('conversation search', () => {
  const alpha = island({
    displayName: 'alpha',
    names: [
      ['Mira', 'USER'],
      ['bot', 'AI_AGENT'],
    ],
    directAi: {
      conversationId: 'dm-1',
      unreadCount: 0,
      lastMessagePreview: null,
      lastMessageAt: null,
      lastMessageSeq: null,
    },
  });
  const themed = island({
    spaceNo: '2',
    conversationId: 'conv-2',
    displayName: 'Beta',
    collaborationGroup: { theme: 'Weekend hikes' } as IslandSummary['collaborationGroup'],
    names: [['Theo', 'USER']],
  });
  const old = island({ spaceNo: '3', conversationId: 'conv-3', displayName: 'Old alpha', archived: true });

  it.each([
    ['tokens from name and AI member give the group and its dm', 'alpha bot', ['group:conv-1', 'dm:dm-1']],
    ['a theme matches', 'HIKES', ['group:conv-2']],
    ['a member name matches', 'theo', ['group:conv-2']],
    ['an archived island is an archive row without a dm', 'old', ['archive:conv-3']],
    ['every token must occur', 'alpha theo', []],
    ['a blank query finds nothing', '   ', []],
  ])('%s', (_name, query, expected) => {
    const found = searchConversations([alpha, themed, old], [], query).map((r) => `${r.kind}:${r.id}`);
    expect(found).toEqual(expected);
  });

  it('matches waiting groups on title, theme and member names', () => {
    const waiting = [{ groupNo: 'g1', title: 'Choir', theme: 'singing', memberNames: ['Ana'], avatar: null }];
    expect(searchConversations([], waiting, 'singing ana').map((r) => r.kind)).toEqual(['waiting']);
  });
});

const message = (seq: number): ImMessage => ({
  messageId: `m${seq}`,
  conversationId: 'c',
  conversationSeq: seq,
  messageType: 'TEXT',
});

describe('conversation message search', () => {
  function setup() {
    vi.useFakeTimers();
    const search = vi.fn((keyword: string, _query: { limit: number; beforeSeq?: number }): Promise<ChatSearchPage> =>
      Promise.resolve({ items: [message(keyword.length)], hasMore: true, nextCursor: '7' }),
    );
    const controller = createChatSearch({
      search,
      allowed: () => true,
      islandError: () => null,
      setTimer: (run, ms) => setTimeout(run, ms),
      clearTimer: (handle) => clearTimeout(handle as ReturnType<typeof setTimeout>),
    });
    return { search, controller };
  }

  it('searches once for the settled keyword', async () => {
    const { search, controller } = setup();
    controller.setKeyword('ab');
    await vi.advanceTimersByTimeAsync(200);
    controller.setKeyword('abc');
    await vi.advanceTimersByTimeAsync(SEARCH_DEBOUNCE_MS - 1);
    expect(search).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(search.mock.calls.map((call) => call[0])).toEqual(['abc']);
    expect(controller.store.getState()).toMatchObject({ status: 'ready', cursor: 7, hasMore: true });
    vi.useRealTimers();
  });

  it('ignores an answer that arrives after the keyword was cleared', async () => {
    const { search, controller } = setup();
    let answer: (page: ChatSearchPage) => void = () => {};
    search.mockImplementationOnce(() => new Promise((resolve) => (answer = resolve)));
    controller.setKeyword('late');
    await vi.advanceTimersByTimeAsync(SEARCH_DEBOUNCE_MS);
    controller.setKeyword('');
    answer({ items: [message(1)] });
    await vi.advanceTimersByTimeAsync(0);
    expect(controller.store.getState()).toMatchObject({ status: 'idle', results: [] });
    vi.useRealTimers();
  });

  it('pages back from the cursor', async () => {
    const { search, controller } = setup();
    controller.setKeyword('abc');
    await vi.advanceTimersByTimeAsync(SEARCH_DEBOUNCE_MS);
    search.mockResolvedValueOnce({ items: [message(2)], hasMore: false, nextCursor: null });
    controller.loadMore();
    await vi.advanceTimersByTimeAsync(0);
    expect(search.mock.calls[1]).toEqual(['abc', { limit: 20, beforeSeq: 7 }]);
    expect(controller.store.getState().results.map((m) => m.conversationSeq)).toEqual([3, 2]);
    vi.useRealTimers();
  });
});
