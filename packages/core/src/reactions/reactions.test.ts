import type { ImMessage, ImReaction } from '@lurq/schemas';
import { describe, expect, it, vi } from 'vitest';
import { createKeyValueStorage, createMemoryStorage } from '../storage/key-value-storage.ts';
import { reactionNamesPreview } from './message-reactions.ts';
import { createReactionChanger } from './reaction-changer.ts';
import {
  quickReactionIds,
  rankRecentReactions,
  recordRecentReaction,
  RECENT_REACTION_HALF_LIFE_MS,
  type RecentReaction,
} from './recent-reactions.ts';
import { createRecentReactionsStore, recentReactionsStorageKey } from './recent-reactions-store.ts';

const DAY = 24 * 60 * 60 * 1000;
const NOW = 100 * DAY;
const entry = (reactionTypeId: string, weight: number, daysAgo: number): RecentReaction => ({
  reactionTypeId,
  weight,
  lastUsedAt: NOW - daysAgo * DAY,
});
const ids = (list: readonly RecentReaction[]) => list.map((e) => e.reactionTypeId);

describe('recent reactions', () => {
  it('ranks 3 uses 28 days ago (0.75) below 1 use today and above 1 use 14 days ago', () => {
    const ranked = rankRecentReactions([entry('old', 0.5 * 2, 14), entry('three', 3, 28), entry('today', 1, 0)], NOW);
    expect(ids(ranked)).toEqual(['today', 'three', 'old']);
    const single = rankRecentReactions([entry('fortnight', 1, 14), entry('three', 3, 28)], NOW);
    expect(ids(single)).toEqual(['three', 'fortnight']);
  });

  it('breaks ties by the later use, then by catalogue order', () => {
    // 2 uses 14 days ago and 1 use today both score 1
    expect(ids(rankRecentReactions([entry('a', 2, 14), entry('b', 1, 0)], NOW))).toEqual(['b', 'a']);
    expect(ids(rankRecentReactions([entry('x', 1, 0), entry('y', 1, 0)], NOW, ['y', 'x']))).toEqual(['y', 'x']);
  });

  it('adds 1 to the decayed weight of a repeated use', () => {
    const [used] = recordRecentReaction([entry('a', 2, 14)], 'a', NOW);
    expect(used).toEqual({ reactionTypeId: 'a', weight: 2, lastUsedAt: NOW });
  });

  it('drops the lowest entry when a 65th is recorded', () => {
    const full = Array.from({ length: 64 }, (_, i) => entry(`r${i}`, 4, i % 10));
    full[37] = entry('weakest', 1, 60);
    const next = recordRecentReaction(full, 'new', NOW);
    expect(next).toHaveLength(64);
    expect(ids(next)).toContain('new');
    expect(ids(next)).not.toContain('weakest');
  });

  it('fills the quick row with recent types the catalogue offers, then the catalogue order', () => {
    const ranked = [entry('gone', 9, 0), entry('c', 5, 0), entry('a', 2, 0)];
    expect(quickReactionIds(ranked, ['a', 'b', 'c', 'd', 'e', 'f', 'g'])).toEqual(['c', 'a', 'b', 'd', 'e', 'f']);
  });

  it('keeps the weight across half-lives exactly', () => {
    const [used] = recordRecentReaction([entry('a', 4, 28)], 'a', NOW);
    expect(used!.weight).toBeCloseTo(2);
    expect(RECENT_REACTION_HALF_LIFE_MS).toBe(14 * DAY);
  });
});

describe('recent reactions store', () => {
  it('serialises records of one scope and stores them under the encoded scope', async () => {
    const memory = createMemoryStorage({ [recentReactionsStorageKey('prod:7')]: 'not json' });
    const store = createRecentReactionsStore({ storage: createKeyValueStorage(() => memory), now: () => NOW });
    await Promise.all([store.getState().record('prod:7', 'a'), store.getState().record('prod:7', 'b')]);
    await store.getState().record('prod:7', 'a');
    expect(ids(store.getState().byScope['prod:7'] ?? [])).toEqual(['a', 'b']);
    const stored = JSON.parse(memory.getItem('@lurq/recent_message_reactions_v1:prod%3A7') ?? '[]');
    expect(stored[0]).toEqual({ reactionTypeId: 'a', weight: 2, lastUsedAt: NOW });

    const fresh = createRecentReactionsStore({ storage: createKeyValueStorage(() => memory), now: () => NOW });
    expect(ids(await fresh.getState().hydrate('prod:7'))).toEqual(['a', 'b']);
    expect(await fresh.getState().hydrate('prod:8')).toEqual([]);
  });
});

describe('reaction changes', () => {
  const reaction = (reactionTypeId: string, participantIds: string[]): ImReaction => ({
    reactionTypeId,
    count: participantIds.length,
    participants: participantIds.map((participantId) => ({ participantId, displayName: participantId })),
  });
  const message = (reactions: ImReaction[] = []) =>
    ({ messageId: 'm1', reactions }) as Pick<ImMessage, 'messageId' | 'reactions'>;

  function setup() {
    let answer!: (value: { changed: boolean; message?: ImMessage | null }) => void;
    const change = vi.fn(() => new Promise<{ changed: boolean }>((resolve) => (answer = resolve)));
    const applyMessage = vi.fn();
    const recordRecent = vi.fn();
    const changer = createReactionChanger({ change, applyMessage, recordRecent });
    return { changer, change, applyMessage, recordRecent, answer: (v: { changed: boolean }) => answer(v) };
  }

  it('sends one change per message while it runs, then removes an own reaction', async () => {
    const t = setup();
    const first = t.changer.toggle(message(), 'smile', 'me');
    expect(await t.changer.toggle(message(), 'smile', 'me')).toEqual({ status: 'ignored' });
    expect(await t.changer.toggle(message(), 'cry', 'me')).toEqual({ status: 'ignored' });
    t.answer({ changed: true });
    expect(await first).toEqual({ status: 'done', action: 'add', changed: true });
    expect(t.recordRecent).toHaveBeenCalledWith('smile');

    const second = t.changer.toggle(message([reaction('smile', ['me'])]), 'smile', 'me');
    t.answer({ changed: true });
    expect(await second).toMatchObject({ action: 'remove' });
    expect(t.change).toHaveBeenNthCalledWith(2, 'm1', 'remove', 'smile');
    expect(t.recordRecent).toHaveBeenCalledTimes(1);
  });

  it('records nothing for an add that changed nothing and frees the message after a failure', async () => {
    const t = setup();
    const unchanged = t.changer.toggle(message([reaction('smile', ['other'])]), 'smile', 'me');
    t.answer({ changed: false });
    await unchanged;
    expect(t.recordRecent).not.toHaveBeenCalled();

    t.change.mockRejectedValueOnce(new Error('HTTP 500'));
    expect(await t.changer.toggle(message(), 'smile', 'me')).toMatchObject({ status: 'failed' });
    expect(t.changer.isBusy('m1')).toBe(false);
  });
});

describe('reaction names preview', () => {
  it.each([
    ['two short names fit together', ['Ann', 'Bo'], 100, { text: 'Ann, Bo', hiddenCount: 0, cut: false }],
    ['three names: the first two fit beside the count', ['Ann', 'Bo', 'Cy'], 170, { text: 'Ann, Bo', hiddenCount: 1 }],
    ['only the first fits beside the count', ['Annabel', 'Bo', 'Cy'], 170, { text: 'Annabel', hiddenCount: 2 }],
    ['the first is cut', ['Bartholomew Anderson', 'Bo'], 150, { text: 'Bart…', hiddenCount: 1, cut: true }],
    ['wide characters count 14', ['王小明', '李'], 76, { text: '王小明, 李', hiddenCount: 0 }],
  ])('%s', (_name, names, width, expected) => {
    expect(reactionNamesPreview(names, width)).toMatchObject(expected);
  });
});
