import { VOICE_COUNTDOWN_THRESHOLD_MS, VOICE_MAX_DURATION_MS, formatVoiceDuration } from '@lurq/core';
import { useEffect, useState } from 'react';
import { useI18n } from '../../../ui/i18n/i18n';
import { color } from '../../../ui/tokens/color';

const BARS = 24;
const SAMPLE_MS = 50;

/** Each bar's height: a bell over the pill, swaying with time, scaled by the level. */
const barHeight = (i: number, level: number, elapsed: number) =>
  Math.max(
    5,
    Math.round(36 * level * Math.sin((Math.PI * (i + 0.5)) / BARS) * (0.6 + 0.4 * Math.sin(elapsed / 160 + 0.9 * i))),
  );

/** What shows over the screen while a voice is recorded: time (or the last 10 s counted down), level, hints. */
export function VoiceRecordOverlay({
  startedAt,
  cancelling,
  level,
}: {
  startedAt: number;
  cancelling: boolean;
  level: () => number;
}) {
  const { t } = useI18n();
  const [frame, setFrame] = useState({ now: startedAt, level: 0 });
  useEffect(() => {
    const timer = window.setInterval(() => {
      setFrame((previous) => {
        const target = level();
        // rises quickly, falls slowly, like a meter needle
        const step = target > previous.level ? 0.45 : 0.18;
        return { now: Date.now(), level: previous.level + (target - previous.level) * step };
      });
    }, SAMPLE_MS);
    return () => window.clearInterval(timer);
  }, [level]);
  const elapsed = Math.max(0, frame.now - startedAt);
  const remaining = VOICE_MAX_DURATION_MS - elapsed;
  const time =
    remaining <= VOICE_COUNTDOWN_THRESHOLD_MS
      ? t('chat.voiceCountdown', { seconds: Math.max(0, Math.ceil(remaining / 1000)) })
      : formatVoiceDuration(Math.floor(elapsed / 1000) * 1000);
  const ink = cancelling ? color.danger : color.accent;
  return (
    <div
      data-testid="voice-record-overlay"
      data-cancelling={cancelling ? 'true' : 'false'}
      style={{
        position: 'fixed',
        inset: 0,
        background: 'rgba(17,17,26,0.72)',
        pointerEvents: 'none',
        zIndex: 50,
        display: 'flex',
        flexDirection: 'column',
        alignItems: 'center',
        justifyContent: 'center',
        gap: 20,
        color: '#fff',
        overflow: 'hidden',
      }}
    >
      <div data-testid="voice-record-time" style={{ fontSize: 40, fontVariantNumeric: 'tabular-nums' }}>
        {time}
      </div>
      <div
        style={{
          display: 'flex',
          alignItems: 'center',
          gap: 3,
          height: 56,
          padding: '0 20px',
          borderRadius: 28,
          background: 'rgba(255,255,255,0.12)',
        }}
      >
        {Array.from({ length: BARS }, (_, i) => (
          <span
            key={i}
            style={{ width: 4, borderRadius: 2, background: ink, height: barHeight(i, frame.level, elapsed) }}
          />
        ))}
      </div>
      <div style={{ fontSize: 14, opacity: 0.85 }}>
        {t(cancelling ? 'chat.voiceReleaseToCancel' : 'chat.voiceSlideUpToCancel')}
      </div>
      <div
        style={{
          position: 'absolute',
          left: '50%',
          bottom: 0,
          width: '280vw',
          height: '280vw',
          transform: 'translate(-50%, calc(100% - 88px))',
          borderRadius: '50%',
          background: cancelling ? color.danger : 'rgba(255,255,255,0.92)',
          color: cancelling ? '#fff' : color.textPrimary,
          display: 'flex',
          justifyContent: 'center',
          paddingTop: 32,
          boxSizing: 'border-box',
          fontSize: 15,
        }}
      >
        {t(cancelling ? 'chat.voiceReleaseToCancel' : 'chat.voiceReleaseToSend')}
      </div>
    </div>
  );
}
