import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createVoicePlayer, type VoiceAudio } from './voice-player.ts';

type Listener = () => void;

class FakeAudio implements VoiceAudio {
  listeners = new Map<string, Listener[]>();
  paused = true;
  released = false;
  constructor(
    readonly url: string,
    private readonly playResult: () => Promise<void>,
  ) {}
  play() {
    this.paused = false;
    return this.playResult();
  }
  pause() {
    this.paused = true;
  }
  release() {
    this.released = true;
  }
  on(event: string, listener: Listener) {
    this.listeners.set(event, [...(this.listeners.get(event) ?? []), listener]);
  }
  emit(event: string) {
    for (const listener of this.listeners.get(event) ?? []) listener();
  }
}

function setup(options: { play?: () => Promise<void>; throwOn?: string } = {}) {
  const audios: FakeAudio[] = [];
  const onFailed = vi.fn();
  const player = createVoicePlayer({
    createAudio(url) {
      if (url === options.throwOn) throw new Error('no player');
      const audio = new FakeAudio(url, options.play ?? (() => Promise.resolve()));
      audios.push(audio);
      return audio;
    },
    setTimeout: (callback, ms) => setTimeout(callback, ms),
    clearTimeout: (handle) => clearTimeout(handle as ReturnType<typeof setTimeout>),
    onFailed,
  });
  return { player, audios, onFailed, state: () => player.getState() };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('voice player', () => {
  it('plays one voice at a time: a second stops the first, the playing one again stops it', () => {
    const { audios, state } = setup();
    state().toggle('a', 'https://x/a.m4a');
    state().toggle('b', 'https://x/b.m4a');
    expect(audios[0]).toMatchObject({ paused: true, released: true });
    expect(audios[1]?.paused).toBe(false);
    expect(state().playingKey).toBe('b');
    state().toggle('b', 'https://x/b.m4a');
    expect(audios[1]?.paused).toBe(true);
    expect(state().playingKey).toBeNull();
    expect(audios).toHaveLength(2);
  });

  it('fails a voice that has not started within 8000 ms', () => {
    const { audios, state, onFailed } = setup();
    state().toggle('a', 'https://x/a.m4a');
    vi.advanceTimersByTime(7999);
    expect(onFailed).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(onFailed).toHaveBeenCalledTimes(1);
    expect(audios[0]?.paused).toBe(true);
    expect(state().playingKey).toBeNull();
  });

  it('does not fail a voice that stalls after it started, and stops it when it ends', () => {
    const { audios, state, onFailed } = setup();
    state().toggle('a', 'https://x/a.m4a');
    audios[0]?.emit('playing');
    vi.advanceTimersByTime(20_000);
    expect(onFailed).not.toHaveBeenCalled();
    expect(state().playingKey).toBe('a');
    audios[0]?.emit('ended');
    expect(state().playingKey).toBeNull();
  });

  it.each([
    ['the player cannot be created', { throwOn: 'https://x/a.m4a' }, undefined],
    ['playback is refused', { play: () => Promise.reject(new Error('NotSupportedError')) }, undefined],
    ['the audio errors before it starts', {}, 'error'],
  ])('fails at once when %s', async (_case, options, event) => {
    const { audios, state, onFailed } = setup(options);
    state().toggle('a', 'https://x/a.m4a');
    if (event) audios[0]?.emit(event);
    await vi.advanceTimersByTimeAsync(0);
    expect(onFailed).toHaveBeenCalledTimes(1);
    expect(state().playingKey).toBeNull();
  });

  it('does not report a voice that was stopped before its start timed out or its play was refused', async () => {
    let reject: (error: Error) => void = () => undefined;
    const { state, onFailed } = setup({ play: () => new Promise((_, r) => (reject = r)) });
    state().toggle('a', 'https://x/a.m4a');
    state().stop();
    reject(new Error('AbortError'));
    await vi.advanceTimersByTimeAsync(10_000);
    expect(onFailed).not.toHaveBeenCalled();
  });
});
