import { describe, expect, it, vi } from 'vitest';
import { z } from 'zod';
import { createRealtimeDispatcher } from './dispatcher.ts';

const statusSchema = z.object({ conversationId: z.string(), status: z.enum(['thinking', 'idle']) });

describe('realtime dispatcher', () => {
  it('hands each handler of an event its parsed payload; a payload failing one schema is dropped there and logged', () => {
    const log = vi.fn();
    const dispatcher = createRealtimeDispatcher(log);
    const agent = vi.fn();
    const messages = vi.fn();
    dispatcher.on('im.outbox', statusSchema, agent);
    dispatcher.on('im.outbox', z.object({ conversationId: z.string() }), messages);

    dispatcher.dispatch('im.outbox', { conversationId: 'c1', status: 'thinking', extra: 1 });
    dispatcher.dispatch('im.outbox', { conversationId: 'c2', status: 'shouting' });
    dispatcher.dispatch('other.event', { conversationId: 'c3' });

    expect(agent.mock.calls).toEqual([[{ conversationId: 'c1', status: 'thinking' }]]);
    expect(messages.mock.calls.map(([p]) => p.conversationId)).toEqual(['c1', 'c2']);
    expect(log).toHaveBeenCalledTimes(1);
    expect(log.mock.calls[0]?.[0]).toContain('"im.outbox"');
  });

  it('keeps delivering to the other handlers when one throws, and stops a removed handler', () => {
    const dispatcher = createRealtimeDispatcher(() => undefined);
    const later = vi.fn();
    const removed = vi.fn();
    dispatcher.on('e', z.unknown(), () => {
      throw new Error('boom');
    });
    const off = dispatcher.on('e', z.unknown(), removed);
    dispatcher.on('e', z.unknown(), later);
    off();
    dispatcher.dispatch('e', 1);
    expect([removed.mock.calls.length, later.mock.calls.length]).toEqual([0, 1]);
  });
});
