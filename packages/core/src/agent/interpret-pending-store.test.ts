import type { ImMessage } from '@lurq/schemas';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { systemClock } from '../realtime/clock.ts';
import { createInterpretPendingStore } from './interpret-pending-store.ts';

const message = (seq: number, sender: string, messageType = 'TEXT') =>
  ({ messageId: `m${seq}`, conversationSeq: seq, senderParticipantId: sender, messageType }) as unknown as ImMessage;
const isAgent = (m: ImMessage) => m.senderParticipantId === 'agent';

describe('a reading the agent interprets', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it.each([
    ['an agent text after the start', [message(11, 'agent')], undefined],
    ['an agent card after the start', [message(11, 'agent', 'CARD')], 'pending'],
    ['an agent text from before the start', [message(10, 'agent')], 'pending'],
    ['someone else’s text', [message(11, 'mira')], 'pending'],
  ])('%s', (_name, items, expected) => {
    const store = createInterpretPendingStore(systemClock, () => 10);
    store.getState().begin('c1', { kind: 'tarot', drawId: 'd1', spaceNo: '1' });
    store.getState().settle('c1', items, isAgent);
    expect(store.getState().pending.c1?.status).toBe(expected);
  });

  it('fails after 90 s without an answer', () => {
    const store = createInterpretPendingStore(systemClock, () => 0);
    store.getState().begin('c1', { kind: 'qian', drawId: 'd1', spaceNo: '1' });
    vi.advanceTimersByTime(89999);
    expect(store.getState().pending.c1?.status).toBe('pending');
    vi.advanceTimersByTime(1);
    expect(store.getState().pending.c1?.status).toBe('failed');
  });
});
