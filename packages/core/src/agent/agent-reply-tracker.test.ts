import type { ImMessage } from '@lurq/schemas';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createMessageCacheStore } from '../im/cache/message-cache-store.ts';
import { systemClock } from '../realtime/clock.ts';
import { createAgentReplyTracker } from './agent-reply-tracker.ts';
import { createAgentTypingStore } from './agent-typing-store.ts';

const CONV = 'c1';
const AGENT = 'p-agent';
const ME = 'p-me';

function makeMessage(seq: number, sender: string): ImMessage {
  return {
    messageId: `m${seq}`,
    conversationId: CONV,
    conversationSeq: seq,
    senderParticipantId: sender,
    messageType: 'TEXT',
    displayState: 'NORMAL',
    displayPayload: { text: `t${seq}` },
  } as unknown as ImMessage;
}

function setup(ready = true) {
  const cache = createMessageCacheStore();
  cache.getState().seedParticipants(
    CONV,
    [
      { participantId: AGENT, participantType: 'AI_AGENT' },
      { participantId: ME, participantType: 'USER' },
    ],
    ME,
  );
  cache.getState().seed(CONV, [makeMessage(1, ME), makeMessage(2, AGENT)], false);
  const typing = createAgentTypingStore(systemClock);
  const tracker = createAgentReplyTracker({ typing, cache: () => cache.getState(), agentReady: () => ready });
  const phase = () => typing.getState().typing[CONV]?.phase;
  const receive = (message: ImMessage) => {
    tracker.settleAgentReply(CONV, [message]);
    cache.getState().mergeDelta(CONV, [message]);
  };
  const started = (queryId: string) =>
    tracker.onAgentEvent(CONV, { eventType: 'AGENT_REPLY_STARTED', payload: { queryImMessageId: queryId } });
  return { tracker, typing, phase, receive, started };
}

describe('agent reading and typing hints', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('shows reading after the delay, typing on the start event, and nothing once the reply is in', () => {
    const { tracker, phase, receive, started } = setup();
    tracker.startLooking(CONV, ['cm1']);
    expect(phase()).toBeNull();
    vi.advanceTimersByTime(799);
    expect(phase()).toBeNull();
    vi.advanceTimersByTime(1);
    expect(phase()).toBe('looking');
    receive(makeMessage(3, ME));
    started('m3');
    expect(phase()).toBe('typing');
    // the typing phase outlives the reading timeout
    vi.advanceTimersByTime(12000);
    expect(phase()).toBe('typing');
    receive(makeMessage(4, AGENT));
    expect(phase()).toBeUndefined();
  });

  it('never shows typing for a start event that comes after the reply', () => {
    const { tracker, phase, receive, started } = setup();
    tracker.startLooking(CONV, ['cm1']);
    receive(makeMessage(3, ME));
    receive(makeMessage(4, AGENT));
    started('m3');
    expect(phase()).toBeUndefined();
  });

  it.each([
    ['reading ends after 12 s without a start', 800 + 12000, undefined],
    ['reading is still shown just before its timeout', 800 + 11999, 'looking'],
  ])('%s', (_name, elapsed, expected) => {
    const { tracker, phase } = setup();
    tracker.startLooking(CONV, ['cm1']);
    vi.advanceTimersByTime(elapsed);
    expect(phase()).toBe(expected);
  });

  it('typing ends on its own after 90 s', () => {
    const { phase, receive, started } = setup();
    receive(makeMessage(3, ME));
    started('m3');
    vi.advanceTimersByTime(89999);
    expect(phase()).toBe('typing');
    vi.advanceTimersByTime(1);
    expect(phase()).toBeUndefined();
  });

  it.each([
    ['an unknown query', 'm99'],
    ['a query the agent already answered', 'm1'],
  ])('ignores a start event for %s', (_name, queryId) => {
    const { phase, started } = setup();
    started(queryId);
    expect(phase()).toBeUndefined();
  });

  it('a failed send takes its reading hint away; a send of a group whose AI is not ready never shows one', () => {
    const first = setup();
    first.tracker.startLooking(CONV, ['cm1', 'cm2']);
    first.tracker.stopLooking(CONV, ['cm1']);
    vi.advanceTimersByTime(800);
    expect(first.phase()).toBe('looking');
    first.tracker.stopLooking(CONV, ['cm2']);
    expect(first.phase()).toBeUndefined();

    const pending = setup(false);
    pending.tracker.startLooking(CONV, ['cm1']);
    vi.advanceTimersByTime(800);
    expect(pending.phase()).toBeUndefined();
  });

  it('a skipped reply clears the hint', () => {
    const { tracker, phase, receive, started } = setup();
    tracker.startLooking(CONV, ['cm1']);
    receive(makeMessage(3, ME));
    started('m3');
    tracker.onAgentEvent(CONV, { eventType: 'ASSISTANT_REPLY_SKIPPED', payload: { queryImMessageId: 'm3' } });
    expect(phase()).toBeUndefined();
  });

  it('clearTyping below the start of a newer wait leaves it alone', () => {
    const { typing } = setup();
    typing.getState().setLooking(CONV, 10);
    typing.getState().clearTyping(CONV, 9);
    expect(typing.getState().typing[CONV]).toBeDefined();
    typing.getState().clearTyping(CONV, 10);
    expect(typing.getState().typing[CONV]).toBeUndefined();
    expect(typing.getState().settledSeq[CONV]).toBe(10);
  });
});
