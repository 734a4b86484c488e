import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createVoiceRecorder, VoicePermissionError, type VoiceCaptureSession } from './voice-recorder.ts';

function setup(options: { refuse?: Error; file?: Blob | null } = {}) {
  const sessions: (VoiceCaptureSession & { cancel: ReturnType<typeof vi.fn> })[] = [];
  const calls = {
    onSend: vi.fn(),
    onTooShort: vi.fn(),
    onPermissionDenied: vi.fn(),
    onError: vi.fn(),
    onOutcome: vi.fn(),
  };
  const recorder = createVoiceRecorder({
    capture: {
      start: () => {
        if (options.refuse) return Promise.reject(options.refuse);
        const session = {
          stop: vi.fn(() =>
            Promise.resolve(options.file === undefined ? new Blob(['aac'], { type: 'audio/mp4' }) : options.file),
          ),
          cancel: vi.fn(),
          level: () => 0,
        };
        sessions.push(session);
        return Promise.resolve(session);
      },
    },
    now: () => Date.now(),
    setTimeout: (callback, ms) => setTimeout(callback, ms),
    clearTimeout: (handle) => clearTimeout(handle as ReturnType<typeof setTimeout>),
    ...calls,
  });
  return { recorder, state: () => recorder.getState(), sessions, ...calls };
}

/** Holds the bar for `ms` (the 120 ms before recording starts included), moving to `moveTo` on the way. */
async function hold(state: () => ReturnType<ReturnType<typeof setup>['state']>, ms: number, moveTo?: number) {
  state().press(500);
  await vi.advanceTimersByTimeAsync(Math.min(ms, 120));
  if (moveTo !== undefined) state().move(moveTo);
  await vi.advanceTimersByTimeAsync(Math.max(0, ms - 120));
  state().release();
  await vi.advanceTimersByTimeAsync(0);
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('hold to talk', () => {
  it.each([
    ['a long enough hold sends', 2120, undefined, 'send'],
    ['a 400 ms recording is too short', 520, undefined, 'too_short'],
    ['sliding up more than 70 px cancels', 2120, 429, 'cancel'],
    ['sliding up exactly 70 px still sends', 2120, 430, 'send'],
  ])('%s', async (_case, ms, moveTo, outcome) => {
    const { state, onSend, onTooShort, onOutcome } = setup();
    await hold(state, ms, moveTo);
    expect(onOutcome).toHaveBeenCalledWith(outcome);
    expect(onSend).toHaveBeenCalledTimes(outcome === 'send' ? 1 : 0);
    if (outcome === 'send') expect(onSend.mock.calls[0]?.[0].durationMs).toBe(ms - 120);
    expect(onTooShort).toHaveBeenCalledTimes(outcome === 'too_short' ? 1 : 0);
    expect(state().isRecording).toBe(false);
  });

  it('records nothing for a click shorter than the hold delay', async () => {
    const { state, sessions, onOutcome } = setup();
    await hold(state, 80);
    await vi.advanceTimersByTimeAsync(1000);
    expect(sessions).toHaveLength(0);
    expect(onOutcome).not.toHaveBeenCalled();
  });

  it('sends by itself at 5:00', async () => {
    const { state, onSend } = setup();
    state().press(500);
    await vi.advanceTimersByTimeAsync(120 + 299_999);
    expect(onSend).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(onSend).toHaveBeenCalledWith(expect.objectContaining({ durationMs: 300_000 }));
    state().release();
    await vi.advanceTimersByTimeAsync(0);
    expect(onSend).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['a refused microphone', { refuse: new VoicePermissionError('denied') }, 'permission_denied'],
    ['a broken microphone', { refuse: new Error('no device') }, 'error'],
    ['a recorder that produced nothing', { file: null }, 'error'],
    ['an empty recording', { file: new Blob([]) }, 'error'],
  ])('reports %s and sends nothing', async (_case, options, outcome) => {
    const { state, onSend, onPermissionDenied, onError, onOutcome } = setup(options);
    await hold(state, 2000);
    expect(onOutcome).toHaveBeenCalledWith(outcome);
    expect(onPermissionDenied).toHaveBeenCalledTimes(outcome === 'permission_denied' ? 1 : 0);
    expect(onError).toHaveBeenCalledTimes(outcome === 'error' ? 1 : 0);
    expect(onSend).not.toHaveBeenCalled();
  });

  it('throws the recording away when abandoned', async () => {
    const { state, sessions, onSend } = setup();
    state().press(500);
    await vi.advanceTimersByTimeAsync(2000);
    state().abandon();
    await vi.advanceTimersByTimeAsync(0);
    expect(sessions[0]?.cancel).toHaveBeenCalled();
    expect(onSend).not.toHaveBeenCalled();
  });
});
