import { useEffect, useRef, useState } from 'react';
import { useI18n } from '../../../ui/i18n/i18n';
import { Icon } from '../../../ui/icons/icon';
import type { MessageRow } from '../rows/chat-row-types';
import { chatTextBubbleStyle } from './bubble-style';
import { formatDuration } from './media-bubbles';

/** A voice message: play and pause with its length, and its transcript under it when there is one. */
export function VoiceBubble({
  row,
  pressed,
}: {
  row: MessageRow & { voice: NonNullable<MessageRow['voice']> };
  pressed: boolean;
}) {
  const { t } = useI18n();
  const audio = useRef<HTMLAudioElement | null>(null);
  const [playing, setPlaying] = useState(false);
  useEffect(() => () => audio.current?.pause(), []);
  const voice = row.voice;
  const toggle = () => {
    if (!voice.uri) return;
    if (!audio.current) {
      audio.current = new Audio(voice.uri);
      audio.current.onended = () => setPlaying(false);
      audio.current.onpause = () => setPlaying(false);
    }
    if (playing) audio.current.pause();
    else
      void audio.current.play().then(
        () => setPlaying(true),
        () => setPlaying(false),
      );
  };
  const width = Math.min(220, 96 + Math.round((voice.durationMs ?? 0) / 1000) * 4);
  return (
    <div style={{ display: 'flex', flexDirection: 'column', gap: 4, alignItems: 'inherit' }}>
      <button
        type="button"
        aria-label={playing ? t('chat.voicePause') : t('chat.voicePlay')}
        disabled={!voice.uri || row.uploading}
        onClick={toggle}
        style={{
          ...chatTextBubbleStyle(row.role, pressed),
          width,
          display: 'flex',
          alignItems: 'center',
          gap: 8,
          cursor: voice.uri ? 'pointer' : 'default',
          font: 'inherit',
        }}
      >
        <Icon name={playing ? 'pause' : 'play'} size={18} color="currentColor" />
        <span style={{ fontSize: 14 }}>{voice.durationMs ? formatDuration(voice.durationMs) : ''}</span>
      </button>
      {voice.transcript ? (
        <div style={{ ...chatTextBubbleStyle(row.role, false), fontSize: 14, lineHeight: '20px', opacity: 0.9 }}>
          {voice.transcript}
        </div>
      ) : null}
    </div>
  );
}
