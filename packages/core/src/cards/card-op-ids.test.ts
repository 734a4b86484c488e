import { describe, expect, it } from 'vitest';
import { createKeyValueStorage, createMemoryStorage } from '../storage/key-value-storage.ts';
import type { CardAction } from './card-actions.ts';
import { createCardOpIds, REMINDER_WRITE_RETENTION_MS, type CardOpRequest } from './card-op-ids.ts';

const pause = (taskId = 7): CardAction => ({ type: 'reminder.setStatus', args: { taskId, status: 'PAUSED' } });
const resume: CardAction = { type: 'reminder.setStatus', args: { taskId: 7, status: 'ACTIVE' } };
const ack: CardAction = { type: 'fire.ack', args: {} };

const request = (overrides: Partial<CardOpRequest> = {}): CardOpRequest => ({
  crossRegion: true,
  scope: 'https://api.test|u1',
  conversationId: 'c1',
  messageId: 'm1',
  action: pause(),
  ...overrides,
});

function setup() {
  let counter = 0;
  let clock = 1_000_000;
  const memory = createMemoryStorage();
  const storage = createKeyValueStorage(() => memory);
  const make = () =>
    createCardOpIds({ storage, currentUserNo: () => 'u1', uuid: () => `op-${++counter}`, now: () => clock });
  return { ids: make(), make, advance: (ms: number) => (clock += ms) };
}

describe('card operation ids', () => {
  it.each<[string, Partial<CardOpRequest>, Partial<CardOpRequest>, boolean]>([
    ['cross-region, same write', {}, {}, true],
    ['cross-region, other status', {}, { action: resume }, false],
    ['cross-region, other task', {}, { action: pause(8) }, false],
    ['cross-region, other message for the same task', {}, { messageId: 'm2' }, false],
    ['cross-region, other conversation', {}, { conversationId: 'c2' }, false],
    ['cross-region, other account', {}, { scope: 'https://api.test|u2' }, false],
    ['cross-region, same acknowledgement', { action: ack }, { action: ack }, true],
    ['ordinary island, same write', { crossRegion: false }, { crossRegion: false }, false],
  ])('%s: reused %s', async (_name, first, second, reused) => {
    const { ids } = setup();
    const a = await ids.take(request(first));
    const b = await ids.take(request(second));
    expect(a === b).toBe(reused);
  });

  it('keeps the id across a restart until an answer settles it', async () => {
    const { ids, make } = setup();
    const first = await ids.take(request());
    await ids.settle(request(), 'unknown');
    await ids.settle(request(), 'cancelled');
    const afterRestart = make();
    expect(await afterRestart.take(request())).toBe(first);
    await afterRestart.settle(request(), 'failed');
    expect(await afterRestart.take(request())).not.toBe(first);
  });

  it('gives a new id once the first attempt is 8 days old', async () => {
    const { ids, advance } = setup();
    const first = await ids.take(request());
    advance(REMINDER_WRITE_RETENTION_MS - 1);
    expect(await ids.take(request())).toBe(first);
    advance(1);
    expect(await ids.take(request())).not.toBe(first);
  });
});
