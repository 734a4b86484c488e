// Runs inside the shell's web view: the message cache with 10,000 messages of an open chat, measuring a page of
// 100 merged into it and one incoming MESSAGE_ACCEPTED event applied to it.
import { createMessageCacheStore, routeOutboxEvent, type ImMessage, type OutboxRoutingDeps } from '@lurq/core';

const CACHED = 10_000;

function message(seq: number): ImMessage {
  const base: ImMessage = {
    messageId: `m${seq}`,
    clientMessageId: `cm-${seq}`,
    conversationId: 'c1',
    conversationSeq: seq,
    senderParticipantId: seq % 3 === 0 ? 'p-me' : 'p-other',
    messageType: 'TEXT',
    currentVersion: 1,
    displayStatus: 'NORMAL',
    displayPayload: { text: `message number ${seq} with a little text in it` },
    displayTextPreview: `message number ${seq}`,
    serverReceivedAt: new Date(Date.UTC(2026, 0, 1) + seq * 1000).toISOString(),
  };
  // a realistic mix: every 10th an image the server prepares, every 7th quotes an earlier message
  if (seq % 10 === 0) {
    return {
      ...base,
      messageType: 'IMAGE',
      displayPayload: {
        image: { mediaId: `media-${seq}`, state: 'ready', mediaRevision: 1, url: `https://cdn.test/${seq}.jpg` },
      },
      displayTextPreview: '[image]',
    };
  }
  if (seq % 7 === 0 && seq > 1) {
    return {
      ...base,
      quotedMessageId: `m${seq - 1}`,
      quotedMessage: { messageId: `m${seq - 1}`, quoteState: 'AVAILABLE', contentPreview: `message number ${seq - 1}` },
    };
  }
  return base;
}

// The page's clock moves in whole milliseconds, so each sample is the mean of a batch of runs.
const BATCH = 20;

function stats(samples: number[]) {
  const sorted = [...samples].sort((a, b) => a - b);
  const at = (q: number) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))]!;
  return { runs: samples.length, median: at(0.5), p99: at(0.99), max: sorted[sorted.length - 1]! };
}

export function run(iterations: number) {
  const cache = createMessageCacheStore();
  cache.markConversationOpen('c1');
  const all: ImMessage[] = [];
  for (let seq = 1; seq <= CACHED; seq += 1) all.push(message(seq));
  cache.getState().seed('c1', all, true);
  const base = cache.getState().byConversation;
  if (base.c1?.messages.length !== CACHED) throw new Error('the cache did not take 10,000 messages');

  const page = Array.from({ length: 100 }, (_, i) => message(CACHED + 1 + i));
  const pageSamples: number[] = [];
  for (let i = 0; i < iterations; i += 1) {
    let spent = 0;
    for (let j = 0; j < BATCH; j += 1) {
      cache.setState({ byConversation: base });
      const started = performance.now();
      cache.getState().mergeDelta('c1', page);
      spent += performance.now() - started;
    }
    pageSamples.push(spent / BATCH);
  }

  const routing: OutboxRoutingDeps = {
    cache,
    pendingMedia: { scheduleMessageMediaRefetch: () => undefined } as unknown as OutboxRoutingDeps['pendingMedia'],
    exactRefetch: { refetchMessage: async () => undefined } as unknown as OutboxRoutingDeps['exactRefetch'],
    isSignedIn: () => true,
    applyNotificationSettings: () => undefined,
    scheduleListSync: () => undefined,
    warm: () => undefined,
    emit: () => undefined,
    receive: (id, items) => cache.getState().mergeDelta(id, items),
  };
  const eventSamples: number[] = [];
  const events = Array.from({ length: BATCH }, () =>
    // the event's data as the socket hands it over: parsed JSON, checked by the routing
    JSON.parse(
      JSON.stringify({
        eventType: 'MESSAGE_ACCEPTED',
        conversationId: 'c1',
        payload: { message: message(CACHED + 1) },
      }),
    ),
  );
  for (let i = 0; i < iterations; i += 1) {
    let spent = 0;
    for (const data of events) {
      cache.setState({ byConversation: base });
      const started = performance.now();
      routeOutboxEvent(data, routing);
      spent += performance.now() - started;
    }
    if (cache.getState().byConversation.c1?.messages.length !== CACHED + 1)
      throw new Error('the event was not applied');
    eventSamples.push(spent / BATCH);
  }
  // a stream of events on a growing cache, each on top of the last (no reset): includes the record tiers' folds
  cache.setState({ byConversation: base });
  const streamStarted = performance.now();
  const STREAM = 2000;
  for (let i = 0; i < STREAM; i += 1) {
    routeOutboxEvent(
      { eventType: 'MESSAGE_ACCEPTED', conversationId: 'c1', payload: { message: message(CACHED + 1 + i) } },
      routing,
    );
  }
  const streamMean = (performance.now() - streamStarted) / STREAM;
  return { page: stats(pageSamples), event: stats(eventSamples), streamMean, batch: BATCH };
}
