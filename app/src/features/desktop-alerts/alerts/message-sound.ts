export const MESSAGE_SOUND_URL = '/sounds/lurq_message.wav';

/** The new-message sound: one audio element for the page, rewound before each play; a refused play is ignored. */
export function createMessageSound(url = MESSAGE_SOUND_URL): { play(): void } {
  let audio: HTMLAudioElement | null = null;
  return {
    play() {
      try {
        audio ??= new Audio(url);
        audio.currentTime = 0;
        void Promise.resolve(audio.play()).catch(() => undefined);
      } catch {
        // no audio output, or playing is not allowed: the alert goes on without sound
      }
    },
  };
}
