import type { z } from 'zod';
import type { RealtimeManager } from './manager.ts';
import {
  WS_EVENT_DESKTOP_PRESENCE_UPDATED,
  WS_EVENT_DOCK_NOTIFICATION_UPDATED,
  WS_EVENT_FRIEND_REQUEST_UPDATED,
  WS_EVENT_IM_OUTBOX,
  WS_EVENT_REMINDER_UPDATED,
} from './frame.ts';

export type RealtimeHandle<T> = (payload: T) => void;

/**
 * The one way realtime events reach features: handlers by event name, each with the zod schema its payload
 * must pass. Several features may handle the same event; each handler parses the payload for itself, so one
 * feature's schema never hides an event from another. A payload that fails a schema is dropped for that
 * handler and logged.
 */
export interface RealtimeDispatcher {
  on<S extends z.ZodType>(event: string, schema: S, handle: RealtimeHandle<z.output<S>>): () => void;
  /** Hands one event's data to every handler of its name, in registration order. */
  dispatch(event: string, data: unknown): void;
  eventNames(): readonly string[];
  /** Told of each event name that gains its first handler; returns the removal. */
  subscribeEventNames(listener: (event: string) => void): () => void;
}

interface Entry {
  schema: z.ZodType;
  handle: RealtimeHandle<unknown>;
}

export type DispatcherLog = (message: string, detail: unknown) => void;

export function createRealtimeDispatcher(log: DispatcherLog = console.warn): RealtimeDispatcher {
  const handlers = new Map<string, Entry[]>();
  const nameListeners = new Set<(event: string) => void>();
  return {
    on(event, schema, handle) {
      const entry: Entry = { schema, handle: handle as RealtimeHandle<unknown> };
      const list = handlers.get(event);
      if (list) list.push(entry);
      else {
        handlers.set(event, [entry]);
        for (const listener of [...nameListeners]) listener(event);
      }
      return () => {
        const current = handlers.get(event);
        const at = current?.indexOf(entry) ?? -1;
        if (current && at >= 0) current.splice(at, 1);
      };
    },
    dispatch(event, data) {
      for (const { schema, handle } of [...(handlers.get(event) ?? [])]) {
        const parsed = schema.safeParse(data);
        if (!parsed.success) {
          log(`[Realtime] Dropped a "${event}" payload that failed its schema`, parsed.error.issues);
          continue;
        }
        try {
          handle(parsed.data);
        } catch (error) {
          log(`[Realtime] A "${event}" handler failed`, error);
        }
      }
    },
    eventNames: () => [...handlers.keys()],
    subscribeEventNames(listener) {
      nameListeners.add(listener);
      return () => nameListeners.delete(listener);
    },
  };
}

type Listen = (manager: RealtimeManager, deliver: (data: unknown) => void) => () => void;

// The client hands these events to named callbacks instead of its generic listeners.
const NAMED_CALLBACKS: Record<string, Listen> = {
  [WS_EVENT_IM_OUTBOX]: (manager, deliver) => manager.subscribe(deliver),
  [WS_EVENT_REMINDER_UPDATED]: (manager, deliver) =>
    manager.subscribeReminderUpdated((data) => data !== undefined && deliver(data)),
  [WS_EVENT_FRIEND_REQUEST_UPDATED]: (manager, deliver) =>
    manager.subscribeFriendRequestUpdated((data) => data !== undefined && deliver(data)),
  [WS_EVENT_DESKTOP_PRESENCE_UPDATED]: (manager, deliver) => manager.subscribeDesktopPresenceUpdated(deliver),
  [WS_EVENT_DOCK_NOTIFICATION_UPDATED]: (manager, deliver) =>
    manager.subscribeDockNotificationUpdated((data) => data !== undefined && deliver(data)),
};

/** Feeds the manager's events into the dispatcher, for every event name that has or later gets a handler. */
export function connectRealtimeDispatcher(manager: RealtimeManager, dispatcher: RealtimeDispatcher): () => void {
  const stops: (() => void)[] = [];
  const attach = (event: string) => {
    const deliver = (data: unknown) => dispatcher.dispatch(event, data);
    const listen = NAMED_CALLBACKS[event];
    stops.push(listen ? listen(manager, deliver) : manager.onEvent(event, (data) => deliver(data)));
  };
  for (const event of dispatcher.eventNames()) attach(event);
  stops.push(dispatcher.subscribeEventNames(attach));
  return () => {
    for (const stop of stops.splice(0)) stop();
  };
}
