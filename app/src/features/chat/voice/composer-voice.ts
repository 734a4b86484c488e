import type { ComposerVoice } from '../composer/chat-composer';
import { voiceRecordingSupported } from './page-capture';
import { VoiceHoldBar } from './voice-hold-bar';

/** Voice messages in the composer: the hold-to-talk bar, refused with a toast where the web view cannot record. */
export const COMPOSER_VOICE: ComposerVoice = {
  Bar: VoiceHoldBar,
  unavailableKey: () => (voiceRecordingSupported() ? null : 'chat.voiceRecordingUnavailable'),
};
