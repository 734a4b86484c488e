import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { FullAttachedCard } from './attached-card.ts';
import type { CardAction } from './card-actions.ts';
import { displayedCard } from './card-state.ts';
import { createCardSync, type CardSync } from './card-sync.ts';
import type { CardActionAnswer, CardsApi, CardStateAnswer } from './cards-api.ts';

const C = 'conv-group-1002';
const switchCard = (on: boolean, validUntil: string | null = null): FullAttachedCard => ({
  schema: 'lurq.card.v2',
  renderer: 'dsl',
  template: { key: 'reminder.single', version: 1, minCatalog: 1, dataContract: 1, root: { t: 'divider' } },
  deps: [`reminder:7`],
  data: { taskId: 7, on },
  validUntil,
});
const pause: CardAction = { type: 'reminder.setStatus', args: { taskId: 7, status: 'PAUSED' } };

interface Call {
  at: number;
  ids: readonly string[];
}

function setup(answer: (ids: readonly string[]) => Promise<CardStateAnswer>, act?: CardsApi['act']) {
  const calls: Call[] = [];
  const api: CardsApi = {
    fetchState: (_c, ids) => {
      calls.push({ at: Date.now(), ids });
      return answer(ids);
    },
    act: act ?? (() => Promise.resolve({ ok: true, attachedCard: switchCard(false) })),
  };
  let n = 0;
  const sync = createCardSync({ api, uuid: () => `00000000-0000-4000-8000-${String(++n).padStart(12, '0')}` });
  return { sync, calls };
}

const read = (sync: CardSync, cards: Record<string, unknown>) =>
  sync.beginRead([C])(
    Object.entries(cards).map(([messageId, attachedCard]) => ({
      messageId,
      conversationId: C,
      displayPayload: { attachedCard },
    })),
  );
const deferred = (sync: CardSync, count: number) => {
  const ids = Array.from({ length: count }, (_, i) => `m${i + 1}`);
  read(sync, Object.fromEntries(ids.map((id) => [id, { data: null }])));
  return ids;
};
const entry = (sync: CardSync, id = 'm1') => sync.store.getState().conversations[C]?.entries[id];
const shownOn = (sync: CardSync) => (displayedCard(entry(sync)!) as FullAttachedCard).data.on;
const start = Date.UTC(2026, 11, 16, 10);

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(start);
});
afterEach(() => vi.useRealTimers());

describe('card sync reads', () => {
  it('backs off 1, 2, 4, 8, 16, 30 and 30 s while reads keep failing', async () => {
    const { sync, calls } = setup(() => Promise.reject(new Error('HTTP 500')));
    sync.setVisible(C, deferred(sync, 1));
    await vi.advanceTimersByTimeAsync(200_000);
    const gaps = calls.slice(0, 8).map((call, i) => (i === 0 ? call.at - start : call.at - calls[i - 1]!.at));
    expect(gaps).toEqual([500, 1000, 2000, 4000, 8000, 16000, 30000, 30000]);
    expect(entry(sync)?.readError).toBe(true);
  });

  it('reads 25 cards shown at once as 20 and then 5, a second apart', async () => {
    const { sync, calls } = setup((ids) =>
      Promise.resolve({
        disabled: false,
        cards: ids.map((messageId) => ({ messageId, attachedCard: switchCard(true) })),
      }),
    );
    sync.setVisible(C, deferred(sync, 25));
    await vi.advanceTimersByTimeAsync(5000);
    expect(calls.map((c) => [c.at - start, c.ids.length])).toEqual([
      [500, 20],
      [1500, 5],
    ]);
  });

  it('stops reading a conversation whose cards are switched off', async () => {
    const { sync, calls } = setup(() => Promise.resolve({ disabled: true }));
    const ids = deferred(sync, 2);
    sync.setVisible(C, ids);
    await vi.advanceTimersByTimeAsync(1000);
    expect(sync.store.getState().conversations[C]).toEqual({ disabled: true, entries: {} });
    read(sync, { m3: { data: null } });
    sync.setVisible(C, ['m3']);
    await vi.advanceTimersByTimeAsync(60_000);
    expect(calls).toHaveLength(1);
  });

  it('reads a shown card again when its validUntil passes', async () => {
    const { sync, calls } = setup(() => Promise.resolve({ disabled: false, cards: [] }));
    read(sync, { m1: switchCard(true, new Date(start + 3000).toISOString()) });
    sync.setVisible(C, ['m1']);
    await vi.advanceTimersByTimeAsync(2900);
    expect(calls).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1000);
    expect(calls.map((c) => c.at - start)).toEqual([3500]);
  });

  it('never lets a read that started before an action answer undo the action', async () => {
    let answerRead: (a: CardStateAnswer) => void = () => undefined;
    const { sync } = setup(() => new Promise((resolve) => (answerRead = resolve)));
    read(sync, { m1: switchCard(true) });
    vi.setSystemTime(start + 60_000);
    sync.setVisible(C, ['m1']);
    await vi.advanceTimersByTimeAsync(600);
    expect(entry(sync)?.inflight).not.toBeNull();
    expect(await sync.act(C, 'm1', pause)).toBe('success');
    answerRead({ disabled: false, cards: [{ messageId: 'm1', attachedCard: switchCard(true) }] });
    await vi.advanceTimersByTimeAsync(0);
    expect(shownOn(sync)).toBe(false);
  });
});

describe('card sync actions', () => {
  it.each<[string, () => Promise<CardActionAnswer>, string, boolean]>([
    ['success', () => Promise.resolve({ ok: true, attachedCard: switchCard(false) }), 'success', false],
    ['read only', () => Promise.resolve({ ok: false, code: 'read_only' }), 'read_only', true],
    ['not allowed', () => Promise.resolve({ ok: false, code: 'not_allowed' }), 'failed', true],
    ['a lost answer', () => Promise.reject(new Error('HTTP 500')), 'unknown', true],
  ])('%s: outcome %s, switch back on %s', async (_name, answer, outcome, backOn) => {
    const { sync, calls } = setup(() => Promise.resolve({ disabled: false, cards: [] }), answer);
    read(sync, { m1: switchCard(true) });
    sync.setVisible(C, ['m1']);
    const pending = sync.act(C, 'm1', pause);
    expect(shownOn(sync)).toBe(false);
    expect(await pending).toBe(outcome);
    expect(shownOn(sync)).toBe(backOn);
    await vi.advanceTimersByTimeAsync(1000);
    expect(calls.length > 0).toBe(outcome === 'unknown');
  });

  it('sends two changes of one switch one after the other', async () => {
    const answers: ((a: CardActionAnswer) => void)[] = [];
    const sent: string[] = [];
    const { sync } = setup(
      () => Promise.resolve({ disabled: false, cards: [] }),
      (_c, _m, action) => {
        sent.push(action.type === 'reminder.setStatus' ? action.args.status : action.type);
        return new Promise((resolve) => answers.push(resolve));
      },
    );
    read(sync, { m1: switchCard(true) });
    const first = sync.act(C, 'm1', pause);
    const second = sync.act(C, 'm1', { type: 'reminder.setStatus', args: { taskId: 7, status: 'ACTIVE' } });
    await vi.advanceTimersByTimeAsync(0);
    expect(sent).toEqual(['PAUSED']);
    answers[0]!({ ok: true, attachedCard: switchCard(false) });
    await first;
    await vi.advanceTimersByTimeAsync(0);
    expect(sent).toEqual(['PAUSED', 'ACTIVE']);
    answers[1]!({ ok: true, attachedCard: switchCard(true) });
    expect(await second).toBe('success');
  });

  it.each([
    ['no card yet', { m1: { data: null } }, pause],
    ['a hidden card', { m1: { hidden: true } }, pause],
    ['an alarm that cannot be acknowledged', { m1: switchCard(true) }, { type: 'fire.ack', args: {} } as CardAction],
  ])('drops an action on %s', async (_name, cards, action) => {
    const act = vi.fn();
    const { sync } = setup(() => Promise.resolve({ disabled: false, cards: [] }), act);
    read(sync, cards);
    expect(await sync.act(C, 'm1', action)).toBe('cancelled');
    expect(act).not.toHaveBeenCalled();
  });
});
