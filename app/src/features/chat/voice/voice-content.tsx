import { useStore } from 'zustand';
import { useFeatureStore } from '../../../app/feature-api/app-services';
import { VoiceBubble } from '../bubbles/voice-bubble';
import type { ContentRendererProps } from '../bubbles/row-renderers';
import { voiceStores } from './voice-stores';
import { VoiceTranscript } from './voice-transcript';

/** A voice message in the chat: the bubble on the one app-wide player, and its transcript under it. */
export function VoiceContent({ row, pressed }: ContentRendererProps) {
  const player = useFeatureStore(voiceStores, 'voicePlayer');
  const playing = useStore(player, (s) => s.playingKey === row.id);
  const voice = row.voice;
  if (!voice) return null;
  const uri = voice.uri;
  const conversationId = row.message?.conversationId;
  return (
    <div
      style={{
        display: 'flex',
        flexDirection: 'column',
        gap: 4,
        alignItems: row.role === 'me' ? 'flex-end' : 'flex-start',
      }}
    >
      <VoiceBubble
        row={{ ...row, voice }}
        pressed={pressed}
        playing={playing}
        onToggle={uri ? () => player.getState().toggle(row.id, uri) : undefined}
      />
      {conversationId ? (
        <VoiceTranscript
          conversationId={conversationId}
          messageKey={row.id}
          messageId={row.messageId}
          transcript={voice.transcript}
          role={row.role}
        />
      ) : null}
    </div>
  );
}
