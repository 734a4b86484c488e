import { formatVoiceDuration, voiceBubbleWidth } from '@lurq/core';
import { useI18n } from '../../../ui/i18n/i18n';
import { Spinner } from '../../../ui/primitives/spinner';
import { VoiceWave } from '../voice/voice-wave';
import type { MessageRow } from '../rows/chat-row-types';
import { chatTextBubbleStyle } from './bubble-style';

export interface VoiceBubbleProps {
  row: MessageRow & { voice: NonNullable<MessageRow['voice']> };
  pressed: boolean;
  playing?: boolean;
  /** Without it the bubble only shows the voice (no player here). */
  onToggle?: () => void;
}

/** A voice message: its wave and length, wider for longer voices; a press plays or stops it. */
export function VoiceBubble({ row, pressed, playing = false, onToggle }: VoiceBubbleProps) {
  const { t } = useI18n();
  const voice = row.voice;
  const mine = row.role === 'me';
  const playable = !!voice.uri && !!onToggle;
  return (
    <button
      type="button"
      data-testid="voice-bubble"
      data-playing={playing ? 'true' : 'false'}
      aria-label={playing ? t('chat.voicePause') : t('chat.voicePlay')}
      aria-pressed={playing}
      disabled={!playable}
      onClick={onToggle}
      style={{
        ...chatTextBubbleStyle(row.role, pressed),
        width: voiceBubbleWidth(voice.durationMs),
        boxSizing: 'border-box',
        display: 'flex',
        flexDirection: mine ? 'row-reverse' : 'row',
        alignItems: 'center',
        justifyContent: 'flex-start',
        gap: 8,
        cursor: playable ? 'pointer' : 'default',
        font: 'inherit',
      }}
    >
      {row.uploading ? <Spinner size={16} tint="currentColor" /> : <VoiceWave playing={playing} mirrored={mine} />}
      <span style={{ fontSize: 14, fontVariantNumeric: 'tabular-nums' }}>{formatVoiceDuration(voice.durationMs)}</span>
    </button>
  );
}
