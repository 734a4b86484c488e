import { meteringToLevel, VoicePermissionError, type VoiceCapture, type VoiceCaptureSession } from '@lurq/core';

/** Peers read voices as ".m4a" (AAC in MP4); no other container is ever sent under that name. */
export const VOICE_MIME_TYPE = 'audio/mp4';

/** Whether this web view can record a voice message at all. */
export function voiceRecordingSupported(): boolean {
  try {
    return (
      typeof MediaRecorder !== 'undefined' &&
      typeof MediaRecorder.isTypeSupported === 'function' &&
      MediaRecorder.isTypeSupported(VOICE_MIME_TYPE) &&
      typeof navigator.mediaDevices?.getUserMedia === 'function'
    );
  } catch {
    return false;
  }
}

const PERMISSION_ERRORS = new Set(['NotAllowedError', 'SecurityError', 'PermissionDeniedError']);

/** The input level as a recorder's meter reads it: dB of the signal's RMS. */
function levelMeter(stream: MediaStream): { level(): number; close(): void } {
  try {
    const context = new AudioContext();
    const analyser = context.createAnalyser();
    analyser.fftSize = 512;
    context.createMediaStreamSource(stream).connect(analyser);
    const samples = new Float32Array(analyser.fftSize);
    return {
      level() {
        analyser.getFloatTimeDomainData(samples);
        let sum = 0;
        for (const sample of samples) sum += sample * sample;
        const rms = Math.sqrt(sum / samples.length);
        return meteringToLevel(rms > 0 ? 20 * Math.log10(rms) : Number.NaN);
      },
      close: () => void context.close().catch(() => undefined),
    };
  } catch {
    return { level: () => 0, close: () => undefined };
  }
}

/** The microphone through the page: `getUserMedia` and `MediaRecorder` writing AAC in MP4. */
export const pageVoiceCapture: VoiceCapture = {
  async start(): Promise<VoiceCaptureSession> {
    let stream: MediaStream;
    try {
      stream = await navigator.mediaDevices.getUserMedia({ audio: true });
    } catch (error) {
      if (error instanceof DOMException && PERMISSION_ERRORS.has(error.name))
        throw new VoicePermissionError('microphone access refused');
      throw error;
    }
    const meter = levelMeter(stream);
    const end = () => {
      for (const track of stream.getTracks()) track.stop();
      meter.close();
    };
    let recorder: MediaRecorder;
    try {
      recorder = new MediaRecorder(stream, { mimeType: VOICE_MIME_TYPE });
    } catch (error) {
      end();
      throw error;
    }
    const chunks: Blob[] = [];
    recorder.ondataavailable = (event) => {
      if (event.data.size > 0) chunks.push(event.data);
    };
    recorder.start();
    return {
      stop: () =>
        new Promise<Blob | null>((resolve, reject) => {
          recorder.onstop = () => {
            end();
            resolve(chunks.length ? new Blob(chunks, { type: VOICE_MIME_TYPE }) : null);
          };
          recorder.onerror = () => {
            end();
            reject(new Error('recorder failed'));
          };
          if (recorder.state === 'inactive') recorder.onstop(new Event('stop'));
          else recorder.stop();
        }),
      cancel() {
        recorder.ondataavailable = null;
        recorder.onstop = null;
        try {
          if (recorder.state !== 'inactive') recorder.stop();
        } finally {
          end();
        }
      },
      level: () => meter.level(),
    };
  },
};
