export const VOICE_MIN_DURATION_MS = 500;
export const VOICE_MAX_DURATION_MS = 300_000;
export const VOICE_COUNTDOWN_THRESHOLD_MS = 10_000;
export const VOICE_CANCEL_DISTANCE_PX = 70;
export const VOICE_BUBBLE_MIN_W = 90;
export const VOICE_BUBBLE_MAX_W = 216;
export const VOICE_BUBBLE_WIDTH_CAP_MS = 60_000;
/** A voice that has not started playing by then has failed. */
export const VOICE_PLAY_START_LIMIT_MS = 8000;
/** The press must last this long before recording starts (a click is not a recording). */
export const VOICE_HOLD_DELAY_MS = 120;

const usable = (ms: number | null | undefined): ms is number => typeof ms === 'number' && Number.isFinite(ms) && ms > 0;

/** Whole seconds, rounded up, so a voice of 0.2 s still reads as one second. */
export function voiceDurationSeconds(ms: number | null | undefined): number {
  return usable(ms) ? Math.ceil(ms / 1000) : 0;
}

/** "m:ss" */
export function formatVoiceDuration(ms: number | null | undefined): string {
  const seconds = voiceDurationSeconds(ms);
  return `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, '0')}`;
}

/** Longer voices draw wider bubbles, up to full width at one minute. */
export function voiceBubbleWidth(ms: number | null | undefined): number {
  if (!usable(ms)) return VOICE_BUBBLE_MIN_W;
  const share = Math.min(1, ms / VOICE_BUBBLE_WIDTH_CAP_MS);
  return Math.round(VOICE_BUBBLE_MIN_W + (VOICE_BUBBLE_MAX_W - VOICE_BUBBLE_MIN_W) * share);
}

/** A recorder's metering in dB as a 0..1 level; silence (-50 dB and below) and unknown read as 0. */
export function meteringToLevel(db: number | null | undefined): number {
  if (typeof db !== 'number' || Number.isNaN(db)) return 0;
  return Math.min(1, Math.max(0, (db + 50) / 50));
}
