/** One WebSocket as the realtime client sees it. Callbacks are set by the client after creation. */
export interface RealtimeSocket {
  send(text: string): void;
  close(code: number, reason: string): void;
  onOpen: (() => void) | null;
  onMessage: ((text: string) => void) | null;
  onClose: ((code: number, reason: string) => void) | null;
  onError: ((message: string) => void) | null;
}

export type RealtimeSocketFactory = (url: string, protocols: string[]) => RealtimeSocket;

/** The parts of the standard WebSocket the adapter uses (the page's one, or a compatible Node one). */
export interface WebSocketLike {
  send(data: string): void;
  close(code?: number, reason?: string): void;
  onopen: ((event: unknown) => void) | null;
  onmessage: ((event: { data: unknown }) => void) | null;
  onclose: ((event: { code: number; reason: string }) => void) | null;
  onerror: ((event: unknown) => void) | null;
}

export type WebSocketConstructor = new (url: string, protocols: string[]) => WebSocketLike;

/** Wraps a standard WebSocket class; non-text messages are dropped, errors read "websocket error". */
export function createWebSocketFactory(ctor?: WebSocketConstructor): RealtimeSocketFactory {
  return (url, protocols) => {
    const Ctor = ctor ?? (globalThis as { WebSocket?: WebSocketConstructor }).WebSocket;
    if (!Ctor) throw new Error('WebSocket unavailable');
    const ws = new Ctor(url, protocols);
    const socket: RealtimeSocket = {
      send: (text) => ws.send(text),
      close: (code, reason) => ws.close(code, reason),
      onOpen: null,
      onMessage: null,
      onClose: null,
      onError: null,
    };
    ws.onopen = () => socket.onOpen?.();
    ws.onmessage = (event) => {
      if (typeof event.data === 'string') socket.onMessage?.(event.data);
    };
    ws.onclose = (event) => socket.onClose?.(event.code, event.reason);
    ws.onerror = () => socket.onError?.('websocket error');
    return socket;
  };
}
