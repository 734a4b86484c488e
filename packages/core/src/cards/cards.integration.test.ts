import { imMessagePageSchema } from '@lurq/schemas';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { parseStrict } from '../errors/validation-error.ts';
import { createKeyValueStorage, createMemoryStorage } from '../storage/key-value-storage.ts';
import { control, requestCount, signInByEmail, STAND_IN_API } from '../testing/stand-in.ts';
import type { FullAttachedCard } from './attached-card.ts';
import type { CardAction } from './card-actions.ts';
import { createCardOpIds } from './card-op-ids.ts';
import { displayedCard } from './card-state.ts';
import { createCardSync, type CardSync } from './card-sync.ts';
import { createCardsApi } from './cards-api.ts';

const BOOK_CLUB = 'conv-group-1002';
const STATE_PATH = '/api/im/conversations/{conversationId}/cards/state';
const ACTIONS_PATH = '/api/im/conversations/{conversationId}/cards/{messageId}/actions';
const STATE_READS = `POST ${STATE_PATH}`;
const WAIT = { timeout: 10_000, interval: 50 };

async function setup() {
  const { services } = await signInByEmail(createMemoryStorage(), 'mira@lurq.test');
  const api = createCardsApi(services.httpClient);
  const sync = createCardSync({ api, uuid: () => crypto.randomUUID() });
  const readNewest = async (limit = 50) => {
    const done = sync.beginRead([BOOK_CLUB]);
    const raw = await services.httpClient.get(`/api/im/conversations/${BOOK_CLUB}/messages`, { query: { limit } });
    done(parseStrict(imMessagePageSchema, raw).items);
  };
  return { services, api, sync, readNewest };
}

const post = async (fixture: string, extra: Record<string, unknown> = {}) =>
  (await control('POST', '/im/cards/post', { conversationId: BOOK_CLUB, fixture, ...extra })) as {
    messageId: string;
    taskId: number;
  };

const on = (sync: CardSync, messageId: string) => {
  const entry = sync.store.getState().conversations[BOOK_CLUB]?.entries[messageId];
  return entry && (displayedCard(entry) as FullAttachedCard | null)?.data?.on;
};

const pause = (taskId: number): CardAction => ({ type: 'reminder.setStatus', args: { taskId, status: 'PAUSED' } });

describe.skipIf(!STAND_IN_API)('live cards against the backend stand-in', () => {
  beforeEach(async () => {
    await control('POST', '/reset');
  });

  it('a reminder card arrives with its message, and pausing it sticks', async () => {
    const { sync, readNewest } = await setup();
    const { messageId, taskId } = await post('reminder');
    await readNewest();
    expect(on(sync, messageId)).toBe(true);
    expect(await sync.act(BOOK_CLUB, messageId, pause(taskId))).toBe('success');
    expect(on(sync, messageId)).toBe(false);
    await readNewest();
    expect(on(sync, messageId)).toBe(false);
  });

  it('reads 25 deferred cards in two requests of 20 and 5', async () => {
    const { sync, readNewest } = await setup();
    const ids: string[] = [];
    for (let i = 0; i < 25; i += 1) ids.push((await post('reminder', { deferred: true })).messageId);
    await control('DELETE', '/counters');
    await readNewest();
    sync.setVisible(BOOK_CLUB, ids);
    await vi.waitFor(() => expect(ids.every((id) => on(sync, id) === true)).toBe(true), WAIT);
    expect(await requestCount(STATE_READS)).toBe(2);
  });

  it('stops reading a conversation once its cards are switched off', async () => {
    const { sync, readNewest } = await setup();
    const first = await post('reminder', { deferred: true });
    await control('POST', '/im/cards/switches', { conversationId: BOOK_CLUB, disabled: true });
    await control('DELETE', '/counters');
    await readNewest();
    sync.setVisible(BOOK_CLUB, [first.messageId]);
    await vi.waitFor(() => expect(sync.store.getState().conversations[BOOK_CLUB]?.disabled).toBe(true), WAIT);
    await readNewest();
    sync.setVisible(BOOK_CLUB, [first.messageId], 'other');
    await new Promise((resolve) => setTimeout(resolve, 1500));
    expect(await requestCount(STATE_READS)).toBe(1);
  });

  it('a state read held back 3 s does not undo a switch flipped meanwhile', async () => {
    const { sync, readNewest } = await setup();
    const { messageId, taskId } = await post('reminder', { deferred: true });
    await readNewest();
    // The first read brings the card; the second is held back while the user flips the switch.
    sync.setVisible(BOOK_CLUB, [messageId]);
    await vi.waitFor(() => expect(on(sync, messageId)).toBe(true), WAIT);
    await control('POST', '/faults', { path: STATE_PATH, method: 'POST', delayMs: 3000, times: 1 });
    sync.invalidateAll('foreground');
    await vi.waitFor(
      () => expect(sync.store.getState().conversations[BOOK_CLUB]?.entries[messageId]?.inflight).not.toBeNull(),
      WAIT,
    );
    expect(await sync.act(BOOK_CLUB, messageId, pause(taskId))).toBe('success');
    await vi.waitFor(
      () => expect(sync.store.getState().conversations[BOOK_CLUB]?.entries[messageId]?.inflight).toBeNull(),
      WAIT,
    );
    expect(on(sync, messageId)).toBe(false);
  });

  it('retries one failed read once', async () => {
    const { sync, readNewest } = await setup();
    const { messageId } = await post('reminder', { deferred: true });
    await readNewest();
    await control('POST', '/faults', { path: STATE_PATH, method: 'POST', status: 500, times: 1 });
    await control('DELETE', '/counters');
    sync.setVisible(BOOK_CLUB, [messageId]);
    await vi.waitFor(() => expect(on(sync, messageId)).toBe(true), WAIT);
    expect(await requestCount(STATE_READS)).toBe(2);
  });

  it('a refetch follows a validUntil 3 s ahead', async () => {
    const { sync, readNewest } = await setup();
    const { messageId } = await post('reminder', { validUntilMs: 3000 });
    await readNewest();
    await control('DELETE', '/counters');
    sync.setVisible(BOOK_CLUB, [messageId]);
    await vi.waitFor(async () => expect(await requestCount(STATE_READS)).toBe(1), WAIT);
  });

  it('a timed-out cross-region write is retried under the same operation id and acts once', async () => {
    const { sync, readNewest } = await setup();
    const { messageId, taskId } = await post('reminder');
    await readNewest();
    const memory = createMemoryStorage();
    const opIds = createCardOpIds({
      storage: createKeyValueStorage(() => memory),
      currentUserNo: () => '100001',
      uuid: () => crypto.randomUUID(),
    });
    const request = {
      crossRegion: true,
      scope: 'stand-in|100001',
      conversationId: BOOK_CLUB,
      messageId,
      action: pause(taskId),
    };
    await control('POST', '/faults', { path: ACTIONS_PATH, method: 'POST', drop: true, times: 1 });
    const firstId = await opIds.take(request);
    expect(await sync.act(BOOK_CLUB, messageId, request.action, { opId: firstId })).toBe('unknown');
    await opIds.settle(request, 'unknown');
    const retryId = await opIds.take(request);
    expect(retryId).toBe(firstId);
    expect(await sync.act(BOOK_CLUB, messageId, request.action, { opId: retryId })).toBe('success');
    expect(on(sync, messageId)).toBe(false);
  });

  it.each([
    ['a reminder switch', 'reminder'],
    ['a mini-app record', 'app_record'],
  ])('a read-only answer to %s leaves the card as it was', async (_name, fixture) => {
    const { sync, readNewest } = await setup();
    const { messageId, taskId } = await post(fixture);
    await readNewest();
    await control('POST', '/im/cards/switches', { conversationId: BOOK_CLUB, readOnly: true });
    const action: CardAction =
      fixture === 'reminder'
        ? pause(taskId)
        : { type: 'app.update', args: { id: 'rec-1', field: 'done', value: true } };
    const before = JSON.stringify(displayedCard(sync.store.getState().conversations[BOOK_CLUB]!.entries[messageId]!));
    expect(await sync.act(BOOK_CLUB, messageId, action)).toBe('read_only');
    expect(JSON.stringify(displayedCard(sync.store.getState().conversations[BOOK_CLUB]!.entries[messageId]!))).toBe(
      before,
    );
  });
});
