import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { systemClock } from '../realtime/clock.ts';
import { createAgentActivityStore, type AgentActivityEvent } from './agent-activity-store.ts';

const CONV = 'c1';
const event = (kind: AgentActivityEvent['kind'], runId: string, sequence: number, text = ''): AgentActivityEvent => ({
  conversationId: CONV,
  runId,
  sequence,
  kind,
  text,
  fallbackText: 'Working on it',
});

describe('agent activity runs', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it.each([
    ['a start with sequence 1', [event('start', 'r1', 1, 'Looking at photos')], 'Looking at photos'],
    ['a start that is not the first step', [event('start', 'r1', 2)], null],
    ['a blank text falls back', [event('start', 'r1', 1, '  ')], 'Working on it'],
    ['a newer update', [event('start', 'r1', 1), event('update', 'r1', 2, 'Writing')], 'Writing'],
    [
      'an update out of order',
      [event('start', 'r1', 1), event('update', 'r1', 3, 'B'), event('update', 'r1', 2, 'A')],
      'B',
    ],
    ['an update of another run', [event('start', 'r1', 1), event('update', 'r2', 2, 'X')], 'Working on it'],
    ['the end of the run', [event('start', 'r1', 1), event('end', 'r1', 2)], null],
    [
      'a second start of a run already seen',
      [event('start', 'r1', 1), event('end', 'r1', 2), event('start', 'r1', 1)],
      null,
    ],
    ['a start after an end of that run', [event('end', 'r9', 1), event('start', 'r9', 1)], null],
  ])('%s', (_name, events, expected) => {
    const store = createAgentActivityStore(systemClock);
    store.getState().open(CONV);
    for (const item of events) store.getState().receive(item);
    expect(store.getState().entries[CONV]?.run?.text ?? null).toBe(expected);
  });

  it('ignores events of a chat that is not open, and a start switches the plain typing events off until a send', () => {
    const store = createAgentActivityStore(systemClock);
    expect(store.getState().receive(event('start', 'r1', 1))).toBe(false);
    store.getState().open(CONV);
    store.getState().receive(event('start', 'r1', 1));
    expect(store.getState().entries[CONV]?.suppressLegacy).toBe(true);
    store.getState().allowLegacy(CONV);
    expect(store.getState().entries[CONV]?.suppressLegacy).toBe(false);
  });

  it('a run ends on its own 90 s after its last accepted event', () => {
    const store = createAgentActivityStore(systemClock);
    store.getState().open(CONV);
    store.getState().receive(event('start', 'r1', 1));
    vi.advanceTimersByTime(60000);
    store.getState().receive(event('update', 'r1', 2, 'Still here'));
    vi.advanceTimersByTime(89999);
    expect(store.getState().entries[CONV]?.run?.text).toBe('Still here');
    vi.advanceTimersByTime(1);
    expect(store.getState().entries[CONV]?.run).toBeNull();
  });
});
