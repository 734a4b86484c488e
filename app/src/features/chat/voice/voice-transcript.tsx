import { useEffect } from 'react';
import { useStore } from 'zustand';
import { useFeatureStore } from '../../../app/feature-api/app-services';
import { useIslandCapabilities } from '../../../app/feature-api/messaging-hooks';
import { useI18n } from '../../../ui/i18n/i18n';
import { Spinner } from '../../../ui/primitives/spinner';
import { chatTextBubbleStyle } from '../bubbles/bubble-style';
import type { ChatRole } from '../rows/chat-row-types';
import { voiceStores } from './voice-stores';

export interface VoiceTranscriptProps {
  conversationId: string;
  messageKey: string;
  /** The server's id; a voice still on its way has none and is not transcribed. */
  messageId: string | null;
  transcript: string | null;
  role: ChatRole;
}

/** The text of a voice under its bubble: fetched by itself when the switch is on and the island allows it. */
export function VoiceTranscript({ conversationId, messageKey, messageId, transcript, role }: VoiceTranscriptProps) {
  const { t } = useI18n();
  const transcripts = useFeatureStore(voiceStores, 'voiceTranscripts');
  const autoSwitch = useFeatureStore(voiceStores, 'voiceAutoTranscript');
  const entry = useStore(transcripts, (s) => s.entries[messageKey]);
  const enabled = useStore(autoSwitch, (s) => s.hydrated && s.enabled);
  const can = useIslandCapabilities(conversationId);
  const allowed = can('voice');

  useEffect(() => void autoSwitch.getState().hydrate(), [autoSwitch]);
  useEffect(() => {
    if (!enabled || !allowed || !messageId) return;
    transcripts.getState().autoTranscribe({ key: messageKey, messageId, transcript });
  }, [enabled, allowed, messageId, messageKey, transcript, transcripts]);

  if (!entry) return null;
  if (entry.status === 'loading')
    return (
      <span data-testid="voice-transcript-loading" aria-label={t('chat.voiceTranscribing')}>
        <Spinner size={14} />
      </span>
    );
  return (
    <div
      data-testid="voice-transcript"
      style={{
        ...chatTextBubbleStyle(role, false),
        fontSize: 15,
        lineHeight: '21px',
        maxWidth: 262,
        whiteSpace: 'pre-wrap',
        overflowWrap: 'anywhere',
      }}
    >
      {entry.text}
    </div>
  );
}
