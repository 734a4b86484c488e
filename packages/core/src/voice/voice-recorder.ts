import { createStore, type StoreApi } from 'zustand/vanilla';
import {
  VOICE_CANCEL_DISTANCE_PX,
  VOICE_HOLD_DELAY_MS,
  VOICE_MAX_DURATION_MS,
  VOICE_MIN_DURATION_MS,
} from './voice-format.ts';

/** A running capture of the microphone. */
export interface VoiceCaptureSession {
  /** Ends the capture; the recording, or null when nothing was produced. */
  stop(): Promise<Blob | null>;
  /** Ends the capture and throws the recording away. */
  cancel(): void;
  /** The current input level, 0..1. */
  level(): number;
}

export class VoicePermissionError extends Error {
  override readonly name = 'VoicePermissionError';
}

/** The platform's microphone: rejects with `VoicePermissionError` when access is refused. */
export interface VoiceCapture {
  start(): Promise<VoiceCaptureSession>;
}

export type VoiceRecordOutcome = 'send' | 'cancel' | 'too_short' | 'permission_denied' | 'error';

export interface VoiceRecorderDeps {
  capture: VoiceCapture;
  now(): number;
  setTimeout(callback: () => void, ms: number): unknown;
  clearTimeout(handle: unknown): void;
  onSend(recording: { file: Blob; durationMs: number }): void;
  onTooShort(): void;
  onPermissionDenied(): void;
  onError(error: unknown): void;
  /** Every finished attempt, for the screen's analytics. */
  onOutcome?(outcome: VoiceRecordOutcome): void;
}

export interface VoiceRecorderState {
  isRecording: boolean;
  isCancelling: boolean;
  /** When the recording really started (ms on the recorder's clock); null while not recording. */
  startedAt: number | null;
  /** The bar was pressed at this height (page pixels). */
  press(y: number): void;
  /** The pointer moved while held: far enough up cancels on release. */
  move(y: number): void;
  /** The bar was let go (or the pointer lost): sends, unless cancelling. */
  release(): void;
  /** Throws away whatever is under way (the app left the front, the composer went away). */
  abandon(): void;
}

/** Hold-to-talk: a press held 120 ms starts recording, release sends, sliding up cancels, 5 minutes ends it. */
export function createVoiceRecorder(deps: VoiceRecorderDeps): StoreApi<VoiceRecorderState> {
  // each press gets a number; a capture that opens after its press ended is closed at once
  let attempt = 0;
  let pressY = 0;
  let holdTimer: unknown = null;
  let limitTimer: unknown = null;
  let session: VoiceCaptureSession | null = null;
  let pressed = false;

  return createStore<VoiceRecorderState>()((set, get) => {
    const clearTimers = () => {
      deps.clearTimeout(holdTimer);
      deps.clearTimeout(limitTimer);
      holdTimer = limitTimer = null;
    };
    const idle = () => set({ isRecording: false, isCancelling: false, startedAt: null });
    const outcome = (kind: VoiceRecordOutcome) => deps.onOutcome?.(kind);

    const finish = async (cancel: boolean) => {
      pressed = false;
      attempt += 1;
      clearTimers();
      const running = session;
      const startedAt = get().startedAt;
      session = null;
      idle();
      if (!running || startedAt === null) return;
      if (cancel) {
        running.cancel();
        return outcome('cancel');
      }
      const durationMs = deps.now() - startedAt;
      if (durationMs < VOICE_MIN_DURATION_MS) {
        running.cancel();
        deps.onTooShort();
        return outcome('too_short');
      }
      try {
        const file = await running.stop();
        if (!file || file.size === 0) throw new Error('recorder produced no file');
        deps.onSend({ file, durationMs: Math.min(durationMs, VOICE_MAX_DURATION_MS) });
        outcome('send');
      } catch (error) {
        deps.onError(error);
        outcome('error');
      }
    };

    const begin = async (number: number) => {
      let opened: VoiceCaptureSession;
      try {
        opened = await deps.capture.start();
      } catch (error) {
        if (number !== attempt) return;
        pressed = false;
        if (error instanceof VoicePermissionError) {
          deps.onPermissionDenied();
          return outcome('permission_denied');
        }
        deps.onError(error);
        return outcome('error');
      }
      if (number !== attempt || !pressed) {
        opened.cancel();
        return;
      }
      session = opened;
      set({ isRecording: true, isCancelling: false, startedAt: deps.now() });
      limitTimer = deps.setTimeout(() => void finish(false), VOICE_MAX_DURATION_MS);
    };

    return {
      isRecording: false,
      isCancelling: false,
      startedAt: null,
      press(y) {
        if (pressed) return;
        pressed = true;
        pressY = y;
        attempt += 1;
        const number = attempt;
        holdTimer = deps.setTimeout(() => void begin(number), VOICE_HOLD_DELAY_MS);
      },
      move(y) {
        if (!get().isRecording) return;
        const cancelling = pressY - y > VOICE_CANCEL_DISTANCE_PX;
        if (cancelling !== get().isCancelling) set({ isCancelling: cancelling });
      },
      release() {
        if (!pressed) return;
        void finish(get().isCancelling);
      },
      abandon() {
        void finish(true);
      },
    };
  });
}
