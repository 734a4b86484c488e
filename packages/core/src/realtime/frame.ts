import { z } from 'zod';
import { lazySchema } from '@lurq/schemas';

export const WS_SUBPROTOCOL = 'brivane.im.v1';
export const WS_BEARER_PREFIX = 'bearer.';

export const WS_EVENT_IM_OUTBOX = 'im.outbox';
export const WS_EVENT_REMINDER_UPDATED = 'reminder.updated';
export const WS_EVENT_FRIEND_REQUEST_UPDATED = 'friend.request.updated';
export const WS_EVENT_DESKTOP_PRESENCE_UPDATED = 'desktop.presence.updated';
export const WS_EVENT_DOCK_NOTIFICATION_UPDATED = 'dock.notification.updated';
export const WS_EVENT_NOTEBOOK_UPDATED = 'notebook.updated';
export const WS_EVENT_BIG_OCTOPUS_CHANGED = 'big_octopus.changed';

export const REALTIME_FRAME_VERSION = 1;

export const realtimeFrameTypes = ['ready', 'ping', 'event', 'ack', 'nack'] as const;
export type RealtimeFrameType = (typeof realtimeFrameTypes)[number];

export const wsEnvelopeSchema = lazySchema(() =>
  z.object({
    version: z.number().nullish(),
    type: z.enum(realtimeFrameTypes),
    msgId: z.string().nullish(),
    ackId: z.string().nullish(),
    ts: z.number().nullish(),
    connectionId: z.string().nullish(),
    payload: z
      .object({
        event: z.string().nullish(),
        data: z.unknown().optional(),
      })
      .nullish(),
  }),
);
export type WsEnvelope = z.infer<typeof wsEnvelopeSchema>;

/** The data of an "im.outbox" event; events that do not match are skipped. */
export const imOutboxEventSchema = lazySchema(() =>
  z.object({
    eventId: z.union([z.string(), z.number()]).nullish(),
    aggregateType: z.string().nullish(),
    aggregateId: z.union([z.string(), z.number()]).nullish(),
    conversationId: z.string().nullish(),
    eventType: z.string(),
    eventVersion: z.number().nullish(),
    occurredAt: z.union([z.string(), z.number()]).nullish(),
    payload: z.record(z.string(), z.unknown()).nullish(),
  }),
);
export type ImOutboxEvent = z.infer<typeof imOutboxEventSchema>;

export const realtimeAckDataSchema = lazySchema(() =>
  z.object({
    messageId: z.string().nullish(),
    seq: z.number().nullish(),
    ts: z.number().nullish(),
  }),
);

export const realtimeNackDataSchema = lazySchema(() =>
  z.object({
    code: z.string().nullish(),
    message: z.string().nullish(),
  }),
);

/** Parses one text message into a frame; null for anything that is not JSON or not a frame. */
export function parseRealtimeFrame(text: string): WsEnvelope | null {
  let raw: unknown;
  try {
    raw = JSON.parse(text);
  } catch {
    return null;
  }
  const parsed = wsEnvelopeSchema.safeParse(raw);
  return parsed.success ? parsed.data : null;
}

/** Reads the heartbeat interval from a ready frame's data; anything but a positive finite number gives none. */
export function readHeartbeatIntervalMs(data: unknown): number | null {
  if (typeof data !== 'object' || data === null) return null;
  const value = (data as Record<string, unknown>).heartbeatIntervalMs;
  return typeof value === 'number' && Number.isFinite(value) && value > 0 ? value : null;
}

export interface OutgoingFrame {
  type: RealtimeFrameType;
  msgId: string;
  ts: number;
  payload?: { event?: string; data?: unknown };
}

export function encodeRealtimeFrame(frame: OutgoingFrame): string {
  return JSON.stringify({ version: REALTIME_FRAME_VERSION, ...frame });
}
