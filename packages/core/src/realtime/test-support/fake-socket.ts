import type { RealtimeSocket, RealtimeSocketFactory } from '../socket.ts';

export interface SentFrame {
  version?: number;
  type: string;
  msgId?: string;
  ackId?: string;
  ts?: number;
  payload?: { event?: string; data?: Record<string, unknown> };
}

/** An in-memory socket: records what the client sends and lets a test play the server. */
export class FakeSocket implements RealtimeSocket {
  readonly sent: string[] = [];
  closedWith: { code: number; reason: string } | null = null;
  onOpen: (() => void) | null = null;
  onMessage: ((text: string) => void) | null = null;
  onClose: ((code: number, reason: string) => void) | null = null;
  onError: ((message: string) => void) | null = null;

  constructor(
    readonly url: string,
    readonly protocols: string[],
  ) {}

  send(text: string): void {
    if (this.closedWith) throw new Error('socket closed');
    this.sent.push(text);
  }

  close(code: number, reason: string): void {
    this.closedWith ??= { code, reason };
  }

  frames(type?: string): SentFrame[] {
    const all = this.sent.map((text) => JSON.parse(text) as SentFrame);
    return type ? all.filter((frame) => frame.type === type) : all;
  }

  /** Delivers one server message (an object is sent as its JSON text). */
  receive(message: object | string): void {
    this.onMessage?.(typeof message === 'string' ? message : JSON.stringify(message));
  }

  ready(heartbeatIntervalMs?: number): void {
    this.receive({ type: 'ready', payload: { data: heartbeatIntervalMs ? { heartbeatIntervalMs } : {} } });
  }

  /** The server ends the connection. */
  drop(code = 1006, reason = ''): void {
    this.closedWith ??= { code, reason };
    this.onClose?.(code, reason);
  }
}

export function createFakeSocketFactory(): {
  factory: RealtimeSocketFactory;
  sockets: FakeSocket[];
  last(): FakeSocket;
} {
  const sockets: FakeSocket[] = [];
  return {
    sockets,
    factory: (url, protocols) => {
      const socket = new FakeSocket(url, protocols);
      sockets.push(socket);
      return socket;
    },
    last() {
      const socket = sockets.at(-1);
      if (!socket) throw new Error('no socket opened');
      return socket;
    },
  };
}
