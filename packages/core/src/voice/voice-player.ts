import { createStore, type StoreApi } from 'zustand/vanilla';
import { VOICE_PLAY_START_LIMIT_MS } from './voice-format.ts';

/** The part of a media element the player drives (an `HTMLAudioElement` in the page). */
export interface VoiceAudio {
  play(): Promise<void>;
  pause(): void;
  /** Drops the source so the element stops fetching. */
  release(): void;
  on(event: 'playing' | 'ended' | 'error', listener: () => void): void;
}

export interface VoicePlayerDeps {
  /** Throws when no player can be made for the address. */
  createAudio(url: string): VoiceAudio;
  setTimeout(callback: () => void, ms: number): unknown;
  clearTimeout(handle: unknown): void;
  /** A voice that never started: the screen shows its failure text. */
  onFailed(): void;
}

export interface VoicePlayerState {
  /** The message key whose voice is playing (or starting), if any. */
  playingKey: string | null;
  /** Plays the voice of `key`, or stops it when it is the one playing. */
  toggle(key: string, url: string): void;
  stop(): void;
  reset(): void;
}

interface Current {
  key: string;
  audio: VoiceAudio;
  started: boolean;
  timer: unknown;
}

/** One voice plays at a time in the whole app: starting one stops the one before. */
export function createVoicePlayer(deps: VoicePlayerDeps): StoreApi<VoicePlayerState> {
  let current: Current | null = null;

  return createStore<VoicePlayerState>()((set) => {
    const stop = () => {
      const was = current;
      current = null;
      if (was) {
        deps.clearTimeout(was.timer);
        was.audio.pause();
        was.audio.release();
      }
      set({ playingKey: null });
    };

    const fail = (entry: Current) => {
      if (current !== entry) return;
      stop();
      deps.onFailed();
    };

    const start = (key: string, url: string) => {
      let audio: VoiceAudio;
      try {
        audio = deps.createAudio(url);
      } catch {
        deps.onFailed();
        return;
      }
      const entry: Current = { key, audio, started: false, timer: null };
      current = entry;
      entry.timer = deps.setTimeout(() => {
        if (!entry.started) fail(entry);
      }, VOICE_PLAY_START_LIMIT_MS);
      audio.on('playing', () => {
        if (current !== entry) return;
        entry.started = true;
        deps.clearTimeout(entry.timer);
      });
      audio.on('ended', () => {
        if (current === entry) stop();
      });
      // an error before the first sound means it will never start; after that, the voice just ends
      audio.on('error', () => {
        if (current !== entry) return;
        if (entry.started) stop();
        else fail(entry);
      });
      set({ playingKey: key });
      audio.play().catch(() => {
        if (current === entry && !entry.started) fail(entry);
      });
    };

    return {
      playingKey: null,
      toggle(key, url) {
        const same = current?.key === key;
        stop();
        if (!same) start(key, url);
      },
      stop,
      reset: stop,
    };
  });
}
