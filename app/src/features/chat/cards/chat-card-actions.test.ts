import { inertDeviceAlarm, type AlarmStopResult, type CardAction, type CardActionOutcome } from '@lurq/core';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { useToastStore } from '../../../ui/toast/toast-store';
import { chatCardActionFilter, executeCardAction } from './chat-card-actions';

const pause: CardAction = { type: 'reminder.setStatus', args: { taskId: 7, status: 'PAUSED' } };
const resume: CardAction = { type: 'reminder.setStatus', args: { taskId: 7, status: 'ACTIVE' } };
const update: CardAction = { type: 'app.update', args: { id: 'rec-1', field: 'done', value: true } };
const ack: CardAction = { type: 'fire.ack', args: {} };

function fakeSync(outcome: CardActionOutcome | (() => Promise<CardActionOutcome>)) {
  const act = vi.fn(typeof outcome === 'function' ? outcome : () => Promise.resolve(outcome));
  return { sync: act, act };
}

const toast = () => useToastStore.getState().toast?.message ?? null;
const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

beforeEach(() => useToastStore.setState({ toast: null }));

describe('card actions in a chat', () => {
  it.each<[string, CardAction, CardActionOutcome, string | null]>([
    ['a read-only reminder switch reverts silently', pause, 'read_only', null],
    [
      'a read-only mini-app record says so',
      update,
      'read_only',
      'This mini app is no longer available. You can only view this card.',
    ],
    ['a failed switch change', pause, 'failed', "Couldn't do that. Try again."],
    ['an unanswered switch change refetches silently', pause, 'unknown', null],
    ['an unanswered acknowledgement', ack, 'unknown', "Couldn't do that. Try again."],
    ['an unanswered record change', update, 'unknown', "Couldn't do that. Try again."],
    ['a dropped action', update, 'cancelled', null],
  ])('%s', async (_name, action, outcome, expected) => {
    const { sync } = fakeSync(outcome);
    executeCardAction(sync, 'c1', 'm1', action, null);
    await settle();
    expect(toast()).toBe(expected);
  });

  it('opening a mini app only points to the phone', () => {
    const { sync, act } = fakeSync('success');
    executeCardAction(sync, 'c1', 'm1', { type: 'app.open', args: { appKey: 'habit-log' } }, null);
    expect(toast()).toBe('Open on your phone');
    expect(act).not.toHaveBeenCalled();
  });

  it('sends two quick changes of one switch, but drops a second button of the same card while one runs', async () => {
    let release: (outcome: CardActionOutcome) => void = () => undefined;
    const { sync, act } = fakeSync(() => new Promise((resolve) => (release = resolve)));
    executeCardAction(sync, 'c1', 'm1', pause, null);
    executeCardAction(sync, 'c1', 'm1', resume, null);
    expect(act).toHaveBeenCalledTimes(2);
    executeCardAction(sync, 'c1', 'm2', ack, null);
    executeCardAction(sync, 'c1', 'm2', { type: 'fire.setStatus', args: { status: 'DONE' } }, null);
    expect(act).toHaveBeenCalledTimes(3);
    release('success');
  });

  it('on a cross-region island refuses a reminder change its capabilities do not allow, and runs one at a time', async () => {
    let release: (outcome: CardActionOutcome) => void = () => undefined;
    const { sync, act } = fakeSync(() => new Promise((resolve) => (release = resolve)));
    const island = { crossRegion: true, allows: (action: CardAction) => action !== resume };
    executeCardAction(sync, 'c1', 'm1', resume, null, inertDeviceAlarm, island);
    expect(toast()).toBe("This island doesn't support this yet");
    expect(act).not.toHaveBeenCalled();
    executeCardAction(sync, 'c1', 'm1', pause, null, inertDeviceAlarm, island);
    executeCardAction(sync, 'c1', 'm1', pause, null, inertDeviceAlarm, island);
    expect(act).toHaveBeenCalledTimes(1);
    release('success');
    await settle();
    executeCardAction(sync, 'c1', 'm1', pause, null, inertDeviceAlarm, island);
    expect(act).toHaveBeenCalledTimes(2);
    release('success');
  });

  it.each<[CardAction, boolean]>([
    [pause, true],
    [{ type: 'reminder.openManage', args: { conversationId: 'c1' } }, false],
    [{ type: 'reminder.openDetail', args: { originConversationId: 'c1', taskId: 1 } }, false],
    [{ type: 'moment.open', args: { userNo: 'u', focusMomentId: 'm' } }, false],
    [{ type: 'app.open', args: { appKey: 'a' } }, true],
  ])('offers %j: %s', (action, offered) => {
    expect(chatCardActionFilter(action)).toBe(offered);
  });

  it('acknowledging an alarm card on the desktop stops nothing and warns of nothing', async () => {
    await expect(inertDeviceAlarm.stopRinging('alarm-9')).resolves.toBe('skipped');
    const { sync, act } = fakeSync('success');
    executeCardAction(sync, 'c1', 'm1', ack, { alarmTaskId: 'alarm-9' });
    await settle();
    expect(act).toHaveBeenCalledTimes(1);
    expect(toast()).toBeNull();
  });

  const unconfirmed = "Couldn't confirm that the alarm stopped ringing.";
  it.each<[string, Record<string, unknown> | null, AlarmStopResult | 'throws', string | null, string | null]>([
    ['a stopped alarm', { alarmTaskId: 'a1' }, 'stopped', 'a1', null],
    ['nothing to stop', { alarmTaskId: 'a1' }, 'skipped', 'a1', null],
    ['another alarm ringing', { alarmTaskId: 'a1' }, 'mismatch', 'a1', unconfirmed],
    ['an unverified stop of a numbered alarm', { alarmTaskId: 7 }, 'unverified', '7', unconfirmed],
    ['a failed stop', { alarmTaskId: 'a1' }, 'failed', 'a1', unconfirmed],
    ['an alarm service that throws', { alarmTaskId: 'a1' }, 'throws', 'a1', unconfirmed],
    ['a card without an alarm', { ackHeadline: 'Done' }, 'failed', null, null],
    ['a blank alarm id', { alarmTaskId: ' ' }, 'failed', null, null],
  ])('acknowledging with %s', async (_name, data, result, stoppedId, expected) => {
    const stopRinging = vi.fn((_id: string) =>
      result === 'throws' ? Promise.reject(new Error('gone')) : Promise.resolve(result),
    );
    const { sync, act } = fakeSync('success');
    executeCardAction(sync, 'c1', 'm1', ack, data, { stopRinging });
    await settle();
    expect(act).toHaveBeenCalledTimes(1);
    expect(stopRinging.mock.calls).toEqual(stoppedId === null ? [] : [[stoppedId]]);
    expect(toast()).toBe(expected);
  });
});
