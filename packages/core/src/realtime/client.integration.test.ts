import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import { createRealtimeClient } from './client.ts';
import type { RealtimeClient, RealtimeClientOptions, RealtimeStatus } from './client-types.ts';
import type { ImOutboxEvent } from './frame.ts';
import { createWebSocketFactory, type WebSocketConstructor, type WebSocketLike } from './socket.ts';
import {
  controlGet,
  controlPost,
  devserverUrls,
  loadWebSocket,
  signInByEmail,
  SOCKET_QUERY,
  type DevserverUrls,
} from './test-support/devserver.ts';

const apiUrl = process.env.LURQ_DEVSERVER_URL;
const PUSH_PATH = '/ws/push';
const ACKS_PATH = '/ws/acks';

describe.skipIf(!apiUrl)('realtime client against the devserver', () => {
  let urls: DevserverUrls;
  let NodeWebSocket: WebSocketConstructor;
  let session: { accessToken: string; userNo: string };
  const clients: RealtimeClient[] = [];

  beforeAll(async () => {
    urls = devserverUrls(apiUrl ?? '');
    NodeWebSocket = await loadWebSocket();
    session = await signInByEmail(urls, `realtime-${Date.now()}@example.test`);
  });

  afterEach(() => {
    for (const client of clients.splice(0)) client.close();
  });

  function start(overrides: Partial<RealtimeClientOptions> = {}) {
    const raw: (WebSocketLike & { protocol?: string })[] = [];
    const offered: string[][] = [];
    const Capturing = function (url: string, protocols: string[]) {
      offered.push(protocols);
      const socket = new NodeWebSocket(url, protocols);
      raw.push(socket);
      return socket;
    } as unknown as WebSocketConstructor;
    const client = createRealtimeClient({
      wsUrl: `${urls.ws}?version=1.11.1`,
      getAccessToken: () => session.accessToken,
      socketFactory: createWebSocketFactory(Capturing),
      clientType: 'desktop',
      imBigOctopus: true,
      ...overrides,
    });
    clients.push(client);
    return { client, raw, offered };
  }

  function untilStatus(client: RealtimeClient, status: RealtimeStatus): Promise<void> {
    return new Promise((resolve) => {
      if (client.getStatus() === status) resolve();
      const unsubscribe = client.onStatusChange((next) => {
        if (next !== status) return;
        unsubscribe();
        resolve();
      });
    });
  }

  it('offers both subprotocols and gets "brivane.im.v1" back', async () => {
    const { client, raw, offered } = start();
    client.connect();
    await untilStatus(client, 'ready');
    expect(offered).toEqual([['brivane.im.v1', `bearer.${session.accessToken}`]]);
    expect(raw[0]?.protocol).toBe('brivane.im.v1');
  });

  it('opens nothing without a token, and the stand-in refuses a socket without one', async () => {
    const { client, raw } = start({ getAccessToken: () => null });
    client.connect();
    expect(client.getStatus()).toBe('closed');
    expect(raw).toHaveLength(0);

    const bare = new NodeWebSocket(`${urls.ws}?${SOCKET_QUERY}`, ['brivane.im.v1']);
    const outcome = await new Promise<string>((resolve) => {
      bare.onopen = () => resolve('open');
      bare.onclose = () => resolve('closed');
      bare.onerror = () => resolve('error');
    });
    bare.onclose = null;
    bare.close();
    expect(outcome).not.toBe('open');
  });

  it('receives a pushed outbox event and its acknowledgement reaches the stand-in', async () => {
    const received: ImOutboxEvent[] = [];
    let onEvent: () => void = () => undefined;
    const arrived = new Promise<void>((resolve) => (onEvent = resolve));
    const { client } = start({
      onOutboxEvent: (event) => {
        received.push(event);
        onEvent();
      },
    });
    client.connect();
    await untilStatus(client, 'ready');

    const data = { eventId: 'evt-it-1', conversationId: 'c-1', eventType: 'MESSAGE_CREATED', payload: {} };
    const pushed = (await controlPost(urls, PUSH_PATH, { userNo: session.userNo, event: 'im.outbox', data })) as {
      msgId?: string;
    };
    await arrived;
    expect(received).toEqual([data]);

    let acked = false;
    for (let i = 0; i < 50 && !acked; i += 1) {
      const acks = (await controlGet(urls, ACKS_PATH)) as { messageId?: string; userNo?: string }[];
      acked = acks.some((ack) => ack.messageId === pushed.msgId && ack.userNo === session.userNo);
      if (!acked) await new Promise((resolve) => setTimeout(resolve, 20));
    }
    expect(pushed.msgId).toBeTruthy();
    expect(acked).toBe(true);
  });
});
