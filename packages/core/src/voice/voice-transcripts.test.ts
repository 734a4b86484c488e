import { describe, expect, it, vi } from 'vitest';
import { createVoiceTranscriptStore, type VoiceTarget } from './voice-transcripts.ts';

const voice = (transcript: string | null = null): VoiceTarget => ({ key: 'm1', messageId: 'm1', transcript });
const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

function setup(answer: () => Promise<{ text: string }>) {
  const transcribe = vi.fn(answer);
  const onAutoError = vi.fn();
  const store = createVoiceTranscriptStore({ transcribe, onAutoError });
  return { store, transcribe, onAutoError, state: () => store.getState() };
}

describe('automatic transcripts', () => {
  it.each([
    ['a payload transcript, without a request', ' given ', () => Promise.resolve({ text: 'x' }), 'given', 0, false, 0],
    ['the server text, trimmed', null, () => Promise.resolve({ text: ' hello \n' }), 'hello', 1, false, 0],
    ['nothing for an empty answer', null, () => Promise.resolve({ text: '  ' }), undefined, 1, true, 0],
    ['nothing for a failure', null, () => Promise.reject(new Error('boom')), undefined, 1, true, 1],
  ])(
    'shows %s, once however often the bubble comes back',
    async (_c, transcript, answer, shown, calls, suppressed, errors) => {
      const { state, transcribe, onAutoError } = setup(answer);
      for (let pass = 0; pass < 3; pass += 1) {
        state().autoTranscribe(voice(transcript));
        await flush();
      }
      const entry = state().entries.m1;
      expect(entry?.status === 'done' ? entry.text : undefined).toBe(shown);
      expect(transcribe).toHaveBeenCalledTimes(calls);
      expect(state().suppressed.has('m1')).toBe(suppressed);
      expect(onAutoError).toHaveBeenCalledTimes(errors);
    },
  );

  it('does not run again after the user hid the text', async () => {
    const { state, transcribe } = setup(() => Promise.resolve({ text: 'hi' }));
    await state().toggle(voice());
    expect(await state().toggle(voice())).toEqual({ kind: 'hidden' });
    state().autoTranscribe(voice());
    await flush();
    expect(state().entries.m1).toBeUndefined();
    expect(transcribe).toHaveBeenCalledTimes(1);
  });

  it('drops an answer that arrives after the account changed', async () => {
    let resolve: (value: { text: string }) => void = () => undefined;
    const { state } = setup(() => new Promise((r) => (resolve = r)));
    state().autoTranscribe(voice());
    state().reset();
    resolve({ text: 'late' });
    await flush();
    expect(state().entries).toEqual({});
  });
});

describe('transcripts on request', () => {
  it.each([
    ['shown', () => Promise.resolve({ text: 'hi' }), { kind: 'shown' }, 'hi'],
    ['empty', () => Promise.resolve({ text: '' }), { kind: 'empty' }, undefined],
  ])('%s', async (_c, answer, result, shown) => {
    const { state } = setup(answer);
    expect(await state().toggle(voice())).toEqual(result);
    const entry = state().entries.m1;
    expect(entry?.status === 'done' ? entry.text : undefined).toBe(shown);
  });

  it('reports a failure and does nothing while a request runs', async () => {
    const error = new Error('boom');
    let reject: (e: Error) => void = () => undefined;
    const { state, transcribe } = setup(() => new Promise((_, r) => (reject = r)));
    const first = state().toggle(voice());
    expect(await state().toggle(voice())).toEqual({ kind: 'busy' });
    reject(error);
    expect(await first).toEqual({ kind: 'failed', error });
    expect(state().entries.m1).toBeUndefined();
    expect(transcribe).toHaveBeenCalledTimes(1);
  });
});
