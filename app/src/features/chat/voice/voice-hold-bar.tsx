import { createVoiceRecorder, type VoiceCapture } from '@lurq/core';
import { useEffect, useState, type PointerEvent } from 'react';
import { useStore } from 'zustand';
import { useMessaging } from '../../../app/feature-api/messaging-hooks';
import { useI18n } from '../../../ui/i18n/i18n';
import { useLatest } from '../../../ui/hooks/use-latest';
import { showToast } from '../../../ui/toast/toast-store';
import { color } from '../../../ui/tokens/color';
import type { ComposerSlotApi } from '../composer/chat-composer';
import { pageVoiceCapture } from './page-capture';
import { useStopVoiceWhen } from './use-stop-voice-when';
import { VoiceRecordOverlay } from './voice-record-overlay';

/** The composer's bar in voice mode: hold to record, release to send, slide up to cancel. */
export function VoiceHoldBar(props: ComposerSlotApi & { capture?: VoiceCapture }) {
  const { t } = useI18n();
  const messaging = useMessaging();
  const latest = useLatest({ props, t });
  const capture = props.capture ?? pageVoiceCapture;
  const [session] = useState(() => {
    let current: ReturnType<VoiceCapture['start']> | null = null;
    const tracked: VoiceCapture = {
      start: () => (current = capture.start()),
    };
    return {
      recorder: createVoiceRecorder({
        capture: tracked,
        now: () => Date.now(),
        setTimeout: (callback, ms) => window.setTimeout(callback, ms),
        clearTimeout: (handle) => window.clearTimeout(handle as number),
        onSend: (recording) => {
          const { props: p } = latest.current;
          if (messaging.send.sendVoice(p.conversationId, recording, p.quote)) p.onSent();
        },
        onTooShort: () => showToast(latest.current.t('chat.voiceTooShort')),
        onPermissionDenied: () => showToast(latest.current.t('chat.voiceMicPermissionDenied')),
        // reported, not shown: the person simply holds again
        onError: (error) => console.warn('voice recording failed', error),
      }),
      current: () => current,
    };
  });
  const recorder = session.recorder;
  const recording = useStore(recorder, (s) => s.isRecording);
  const cancelling = useStore(recorder, (s) => s.isCancelling);
  const startedAt = useStore(recorder, (s) => s.startedAt);
  const [pressed, setPressed] = useState(false);
  useStopVoiceWhen(recording);

  // leaving the window or the composer throws the recording away
  useEffect(() => {
    const abandon = () => recorder.getState().abandon();
    const hidden = () => {
      if (document.visibilityState === 'hidden') abandon();
    };
    window.addEventListener('blur', abandon);
    document.addEventListener('visibilitychange', hidden);
    return () => {
      window.removeEventListener('blur', abandon);
      document.removeEventListener('visibilitychange', hidden);
      abandon();
    };
  }, [recorder]);

  const [meter, setMeter] = useState<() => number>(() => () => 0);
  useEffect(() => {
    if (!recording) return;
    let alive = true;
    void session.current()?.then(
      (opened) => alive && setMeter(() => () => opened.level()),
      () => undefined,
    );
    return () => {
      alive = false;
    };
  }, [recording, session]);

  const down = (event: PointerEvent<HTMLButtonElement>) => {
    if (event.button !== 0) return;
    event.currentTarget.setPointerCapture?.(event.pointerId);
    setPressed(true);
    props.closePanel();
    recorder.getState().press(event.clientY);
  };
  const up = () => {
    setPressed(false);
    recorder.getState().release();
  };

  return (
    <>
      <button
        type="button"
        data-testid="voice-hold-bar"
        data-recording={recording ? 'true' : 'false'}
        onPointerDown={down}
        onPointerMove={(event) => recorder.getState().move(event.clientY)}
        onPointerUp={up}
        onPointerCancel={up}
        onLostPointerCapture={() => pressed && up()}
        onContextMenu={(event) => event.preventDefault()}
        style={{
          flex: 1,
          minWidth: 0,
          height: 40,
          borderRadius: 20,
          border: 'none',
          background: pressed ? color.accentSoft : color.bgSubtle,
          color: color.textPrimary,
          font: 'inherit',
          fontSize: 15,
          cursor: 'pointer',
          userSelect: 'none',
          touchAction: 'none',
        }}
      >
        {t('chat.voiceHoldToTalk')}
      </button>
      {recording && startedAt !== null ? (
        <VoiceRecordOverlay startedAt={startedAt} cancelling={cancelling} level={meter} />
      ) : null}
    </>
  );
}
