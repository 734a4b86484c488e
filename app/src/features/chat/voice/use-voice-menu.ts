import type { ImMessage } from '@lurq/schemas';
import { useMemo } from 'react';
import { useFeatureStore } from '../../../app/feature-api/app-services';
import { useMessaging } from '../../../app/feature-api/messaging-hooks';
import { useI18n } from '../../../ui/i18n/i18n';
import { showToast } from '../../../ui/toast/toast-store';
import { rowVoice } from '../rows/message-media';
import { voiceStores } from './voice-stores';

/** What the message menu needs for "Convert to text" / "Hide text". */
export interface VoiceMenu {
  subject(messageId: string): { transcriptLoading: boolean; transcriptShown: boolean };
  toggleTranscript(message: ImMessage): void;
}

export function useVoiceMenu(): VoiceMenu {
  const { t } = useI18n();
  const messaging = useMessaging();
  const transcripts = useFeatureStore(voiceStores, 'voiceTranscripts');
  return useMemo<VoiceMenu>(
    () => ({
      subject(messageId) {
        const entry = transcripts.getState().entries[messageId];
        return { transcriptLoading: entry?.status === 'loading', transcriptShown: entry?.status === 'done' };
      },
      toggleTranscript(message) {
        const target = {
          key: message.messageId,
          messageId: message.messageId,
          transcript: rowVoice(message, undefined)?.transcript ?? null,
        };
        void transcripts
          .getState()
          .toggle(target)
          .then((result) => {
            if (result.kind === 'empty') showToast(t('chat.voiceToTextEmpty'));
            else if (result.kind === 'failed')
              showToast(
                messaging.islandErrors.handleIslandError(result.error, 'message') ?? t('chat.voiceToTextFailed'),
              );
          });
      },
    }),
    [transcripts, messaging, t],
  );
}
