import type { Transport, TransportRequest } from '../http/http-types.ts';

export interface FakeReply {
  status?: number;
  body?: unknown;
  /** Reject as a transport failure (no response). */
  networkError?: Error;
  /** Body that is not JSON. */
  unreadable?: boolean;
}

export interface RecordedCall extends TransportRequest {
  url: string;
}

type Handler = (url: string, request: TransportRequest) => FakeReply | Promise<FakeReply>;

/** Transport double: answers through a handler and records every call. */
export function createFakeTransport(handler: Handler) {
  const calls: RecordedCall[] = [];
  const transport: Transport = async (url, request) => {
    calls.push({ url, ...request });
    const reply = await handler(url, request);
    if (reply.networkError) throw reply.networkError;
    const status = reply.status ?? 200;
    return {
      ok: status >= 200 && status < 300,
      status,
      json: async () => {
        if (reply.unreadable) throw new SyntaxError('Unexpected token < in JSON');
        return reply.body;
      },
    };
  };
  return { transport, calls };
}

export const ok = (data: unknown = null): FakeReply => ({ body: { code: 0, data } });

/** A token whose payload carries `sub`. */
export function makeToken(sub: string, extra: Record<string, unknown> = {}): string {
  const payload = Buffer.from(JSON.stringify({ sub, ...extra })).toString('base64url');
  return `eyJhbGciOiJIUzI1NiJ9.${payload}.sig`;
}
