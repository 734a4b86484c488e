import type { RealtimeClientOptions } from './client-types.ts';
import {
  WS_EVENT_BIG_OCTOPUS_CHANGED,
  WS_EVENT_DESKTOP_PRESENCE_UPDATED,
  WS_EVENT_DOCK_NOTIFICATION_UPDATED,
  WS_EVENT_FRIEND_REQUEST_UPDATED,
  WS_EVENT_IM_OUTBOX,
  WS_EVENT_REMINDER_UPDATED,
  imOutboxEventSchema,
  type WsEnvelope,
} from './frame.ts';

export function safely(call: () => void): void {
  try {
    call();
  } catch {
    // A subscriber's failure must never reach the socket or the manager.
  }
}

export function isObject(data: unknown): data is Record<string, unknown> {
  return typeof data === 'object' && data !== null;
}

export interface EventRoutingHooks {
  /** Sends the "ack" for an outbox event's `msgId`. */
  acknowledge(messageId: string): void;
  /** Calls the listeners registered for the event name. */
  deliver(event: string, data: unknown, frame: WsEnvelope): void;
}

/** Hands one "event" frame to the named callback or the listeners its name calls for. */
export function routeRealtimeEvent(frame: WsEnvelope, options: RealtimeClientOptions, hooks: EventRoutingHooks): void {
  const event = frame.payload?.event;
  const data = frame.payload?.data;
  if (!event) return;
  switch (event) {
    case WS_EVENT_IM_OUTBOX: {
      // Acknowledge before checking the data: the server must stop resending whatever the payload holds.
      const msgId = frame.msgId;
      if (msgId) safely(() => hooks.acknowledge(msgId));
      const parsed = imOutboxEventSchema.safeParse(data);
      if (parsed.success) safely(() => options.onOutboxEvent?.(parsed.data));
      return;
    }
    case WS_EVENT_REMINDER_UPDATED: {
      safely(() => options.onReminderUpdated?.(data));
      const conversationId = isObject(data) ? data.conversationId : undefined;
      let forward = false;
      if (typeof conversationId === 'string') {
        safely(() => {
          forward = options.shouldForwardReminderUpdate?.(conversationId) === true;
        });
      }
      if (forward) hooks.deliver(event, data, frame);
      return;
    }
    case WS_EVENT_FRIEND_REQUEST_UPDATED:
      safely(() => options.onFriendRequestUpdated?.(data));
      return;
    case WS_EVENT_DESKTOP_PRESENCE_UPDATED:
      safely(() => options.onDesktopPresenceUpdated?.(data));
      return;
    case WS_EVENT_DOCK_NOTIFICATION_UPDATED:
      safely(() => options.onDockNotificationUpdated?.(data));
      return;
    case WS_EVENT_BIG_OCTOPUS_CHANGED:
      if (options.imBigOctopus && (options.isBigOctopusChange ?? isObject)(data)) hooks.deliver(event, data, frame);
      return;
    default:
      hooks.deliver(event, data, frame);
  }
}
