import {
  createVoiceAutoTranscriptStore,
  createVoicePlayer,
  createVoiceTranscriptStore,
  t,
  type VoiceAudio,
} from '@lurq/core';
import { defineFeatureStores } from '../../../app/feature-api/feature-manifest';
import { showToast } from '../../../ui/toast/toast-store';

/** The page's audio element as the voice player drives it. */
export function pageAudio(url: string): VoiceAudio {
  const audio = new Audio();
  audio.preload = 'auto';
  audio.src = url;
  return {
    play: () => audio.play(),
    pause: () => audio.pause(),
    release() {
      audio.removeAttribute('src');
      audio.load();
    },
    on: (event, listener) => audio.addEventListener(event, listener),
  };
}

export const voiceStores = defineFeatureStores('chat', {
  voicePlayer: () =>
    createVoicePlayer({
      createAudio: pageAudio,
      setTimeout: (callback, ms) => window.setTimeout(callback, ms),
      clearTimeout: (handle) => window.clearTimeout(handle as number),
      onFailed: () => showToast(t('chat.voicePlayFailed')),
    }),
  voiceTranscripts: ({ core }) =>
    createVoiceTranscriptStore({
      transcribe: (messageId) => core.messaging.imApi.transcribeVoiceMessage(messageId),
      onAutoError: (error) => void core.messaging.islandErrors.showIslandCapabilityError(error),
    }),
  voiceAutoTranscript: ({ core }) => createVoiceAutoTranscriptStore(core.storage),
});
