import type { BigOctopusMessage } from '@lurq/schemas';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiResponseError } from '../errors/api-response-error.ts';
import { systemClock } from '../realtime/clock.ts';
import { BigOctopusUnavailableError, type BigOctopusApi } from './big-octopus-api.ts';
import { createBigOctopusStore } from './big-octopus-store.ts';
import { createBigOctopusSync } from './big-octopus-sync.ts';

const CONV = 'bo-1';
const ME = 'p-me';
const AGENT = 'p-agent';

/** An in-memory agent conversation behind the API's shape. */
function makeServer() {
  const messages: BigOctopusMessage[] = [];
  let read = 0;
  const server = {
    probeError: null as unknown,
    probeEmpty: false,
    probes: 0,
    pageGets: 0,
    level: 'ALL' as 'ALL' | 'NONE',
    messages,
    say(from: string, text: string, clientMessageId: string | null = null) {
      const seq = messages.length + 1;
      const message: BigOctopusMessage = {
        messageId: `m${seq}`,
        conversationId: CONV,
        conversationSeq: seq,
        clientMessageId,
        senderParticipantId: from,
        messageType: 'TEXT',
        displayPayload: { text },
        serverReceivedAt: null,
        notificationEligible: from === AGENT,
      };
      messages.push(message);
      return message;
    },
  };
  const api: BigOctopusApi = {
    conversation: async () => {
      server.probes += 1;
      if (server.probeError) throw server.probeError;
      if (server.probeEmpty) return null;
      const hw = messages.length;
      return {
        conversationId: CONV,
        conversationType: 'BIG_OCTOPUS',
        title: 'Viz Uder',
        avatarKey: null,
        myParticipantId: ME,
        participants: [
          { participantId: ME, participantType: 'NATURAL_USER', role: 'OWNER', displayName: null },
          { participantId: AGENT, participantType: 'AI_AGENT', role: 'MEMBER', displayName: 'Viz Uder' },
        ],
        unreadCount: messages.filter((m) => m.conversationSeq > read && m.senderParticipantId === AGENT).length,
        lastReadSeq: read,
        highWatermark: hw,
        clearedBeforeSeq: 0,
        lastMessagePreview: null,
        lastMessageAt: null,
        notificationLevel: server.level,
        settingsVersion: 0,
      };
    },
    messages: async (query) => {
      server.pageGets += 1;
      const after = query.afterSeq;
      const rows =
        after !== undefined
          ? messages.filter((m) => m.conversationSeq > after).slice(0, query.limit)
          : messages.slice(-query.limit);
      const last = rows[rows.length - 1]?.conversationSeq ?? null;
      return {
        items: rows,
        nextBeforeSeq: null,
        nextAfterSeq: last,
        hasMore: after !== undefined ? (last ?? 0) < messages.length : false,
        highWatermark: messages.length,
        clearedBeforeSeq: 0,
      };
    },
    send: async (body) => {
      const found = messages.find((m) => m.clientMessageId === body.clientMessageId);
      return { message: found ?? server.say(ME, body.text, body.clientMessageId), deduplicated: !!found };
    },
    ack: async (body) => ({ ackedSeq: body.ackedSeq }),
    read: async (body) => {
      read = Math.max(read, body.readSeq);
      return { readSeq: read };
    },
    clear: async () => ({ clearedBeforeSeq: messages.length }),
    notificationSettings: async () => ({
      conversationId: CONV,
      notificationSettings: { level: server.level, version: 0 },
    }),
    updateNotificationSettings: async (body) => {
      server.level = body.level;
      return { conversationId: CONV, notificationSettings: { level: body.level, version: 1 } };
    },
  };
  return { server, api };
}

function setup() {
  const { server, api } = makeServer();
  const store = createBigOctopusStore({
    api,
    endpoints: {
      ensureEndpointId: async () => 'ep-1',
      peekEndpointId: () => 'ep-1',
      invalidateEndpointId: async () => undefined,
    },
    clock: systemClock,
    currentUserNo: () => '100001',
  });
  const sync = createBigOctopusSync({ store, clock: systemClock, isActive: () => true });
  return { server, store, sync, state: () => store.getState() };
}

describe('the agent conversation store', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('retries a probe that meets a 503 after 30, 60, 120, 240, 300 and 300 s, then stops', async () => {
    const { server, sync } = setup();
    server.probeError = new ApiResponseError(503, 'unavailable', null, 503);
    sync.setAccount('100001', 'http://api');
    await vi.advanceTimersByTimeAsync(0);
    const probesAt: number[] = [];
    let last = server.probes;
    for (let second = 1; second <= 1500; second += 1) {
      await vi.advanceTimersByTimeAsync(1000);
      if (server.probes !== last) probesAt.push(second);
      last = server.probes;
    }
    expect(probesAt).toEqual([30, 90, 210, 450, 750, 1050]);
    // once the retries are spent, pushes no longer wake it
    sync.onSignal('realtime');
    await vi.advanceTimersByTimeAsync(0);
    expect(server.probes).toBe(7);
  });

  it.each([
    ['a 404', new BigOctopusUnavailableError()],
    ['no conversation at all', null],
  ])('%s on the probe makes the conversation unavailable', async (_name, outcome) => {
    const { server, store, state } = setup();
    store.getState().setBigOctopusAccount('100001', 'http://api');
    await store.getState().refreshBigOctopus();
    expect(state().status).toBe('ready');
    if (outcome) server.probeError = outcome;
    else server.probeEmpty = true;
    await store.getState().refreshBigOctopus();
    expect(state().status).toBe('unavailable');
    expect(state().summary).toBeNull();
  });

  it('pulls at most 20 pages in one refresh and queues the next run for the rest', async () => {
    const { server, store, state } = setup();
    store.getState().setBigOctopusAccount('100001', 'http://api');
    await store.getState().refreshBigOctopus();
    server.pageGets = 0;
    for (let i = 0; i < 1050; i += 1) server.say(AGENT, `note ${i}`);
    await store.getState().refreshBigOctopus('realtime');
    expect(server.pageGets).toBe(20);
    await vi.advanceTimersByTimeAsync(0);
    expect(server.pageGets).toBe(21);
    expect(state().messages.at(-1)?.conversationSeq).toBe(1050);
  });

  it('sends a text once per client id and keeps a failed one for retry', async () => {
    const { store, state } = setup();
    store.getState().setBigOctopusAccount('100001', 'http://api');
    await store.getState().refreshBigOctopus();
    const first = store.getState().sendBigOctopusText(CONV, 'cm-1', 'hello');
    expect(await store.getState().sendBigOctopusText(CONV, 'cm-1', 'hello')).toBe(false);
    expect(await first).toBe(true);
    expect(await store.getState().sendBigOctopusText(CONV, 'cm-1', 'hello')).toBe(true);
    expect(state().messages.filter((m) => m.clientMessageId === 'cm-1')).toHaveLength(1);
    expect(state().pending).toEqual([]);
    expect(await store.getState().sendBigOctopusText(CONV, 'cm-2', '   ')).toBe(false);
    expect(await store.getState().sendBigOctopusText('another', 'cm-3', 'hi')).toBe(false);
  });

  it.each([
    ['unfocused and unmuted', false, 'ALL', 1],
    ['focused on the chat', true, 'ALL', 0],
    ['muted', false, 'NONE', 0],
  ] as const)('an agent message while %s gives %i notice(s)', async (_name, focused, level, expected) => {
    const { server, store } = setup();
    server.level = level;
    store.getState().setBigOctopusAccount('100001', 'http://api');
    await store.getState().refreshBigOctopus();
    store.getState().setBigOctopusFocused(CONV, focused);
    await vi.advanceTimersByTimeAsync(0);
    const notices: string[] = [];
    store.getState().subscribeBigOctopusMessages((notice) => {
      if (notice.canNotify()) notices.push(notice.text);
    });
    server.say(AGENT, 'hi there');
    await store.getState().refreshBigOctopus('realtime');
    expect(notices).toHaveLength(expected);
  });
});
