import { ApiResponseError } from '../errors/api-response-error.ts';

export type CustomMemeStage = 'pick' | 'prepare' | 'create-session' | 'upload' | 'complete' | 'insert' | 'clone';
export type CustomMemeKind = 'MOTION' | 'STATIC_IMAGE';

export const CODEC_UNAVAILABLE = 'not available on this platform';
export const CUSTOM_MEME_LIMIT_TEXT = 'custom meme limit reached';

/** Every text an error carries, lower-cased: its message, its causes' and its data, joined. */
export function customMemeErrorText(error: unknown): string {
  const parts: string[] = [];
  const seen = new Set<unknown>();
  let current: unknown = error;
  while (current !== null && current !== undefined && !seen.has(current) && parts.length < 16) {
    seen.add(current);
    if (typeof current === 'string') {
      parts.push(current);
      break;
    }
    if (current instanceof Error) {
      parts.push(current.message);
      if (current instanceof ApiResponseError && current.data !== null && current.data !== undefined) {
        parts.push(typeof current.data === 'string' ? current.data : safeJson(current.data));
      }
      current = (current as { cause?: unknown }).cause;
      continue;
    }
    parts.push(safeJson(current));
    break;
  }
  return parts
    .filter((p) => p && p !== 'null')
    .join(' ')
    .toLowerCase();
}

function safeJson(value: unknown): string {
  try {
    return JSON.stringify(value) ?? '';
  } catch {
    return '';
  }
}

const has = (text: string, needles: readonly string[]) => needles.some((n) => text.includes(n));

const MOTION_TOO_LARGE = [
  'animated image must be at most',
  'animated image size invalid',
  'size exceeds 2097152',
  'maxbytes=2097152',
];
const STATIC_TOO_LARGE = ['webp cannot fit', 'size exceeds 262144', 'maxbytes=262144'];
const DIMENSIONS = [
  'dimensions invalid',
  'dimensions exceed',
  'width invalid',
  'height invalid',
  'width exceeds',
  'height exceeds',
];
const DURATION = ['duration invalid', 'duration exceeds', 'durationms invalid', 'durationms exceeds'];
const FRAMES = [
  'frame count invalid',
  'framecount invalid',
  'frame rate exceeds',
  'framerate invalid',
  'framerate exceeds',
  'contains no frames',
];
const FORMAT = [
  'only gif and animated webp are supported',
  'webp is not animated',
  'media.contenttype',
  'content-type not allowed',
];
const UNREADABLE = [
  'cannot load image',
  'cannot read bitmap',
  'cannot decode bitmap',
  'cannot open animated image',
  'cannot open source',
  'not a webp container',
  'not a gif container',
  'truncated gif',
  'truncated webp',
  'invalid anmf',
  'unknown gif block',
  'malformed webp',
  'invalid webp',
  'invalid gif',
  'could not be read completely',
];

/** The text key that says why adding one custom sticker failed; the first rule that applies wins. */
export function getCustomMemeAddErrorMessageKey(stage: CustomMemeStage, error: unknown, kind?: CustomMemeKind): string {
  if (stage === 'upload') return 'chat.customMemeAddFailed';
  const text = customMemeErrorText(error);
  if (!text || text.includes(CODEC_UNAVAILABLE)) return 'chat.customMemeAddFailed';
  if (stage !== 'prepare' && text.includes(CUSTOM_MEME_LIMIT_TEXT)) return 'chat.customMemeLimitReached';
  if (stage === 'clone') return 'chat.customMemeAddFailed';
  const mediaTooLarge = text.includes('media size exceeds');
  if (has(text, MOTION_TOO_LARGE) || (mediaTooLarge && kind === 'MOTION')) return 'chat.customMemeMotionTooLarge';
  if (has(text, STATIC_TOO_LARGE) || (mediaTooLarge && kind === 'STATIC_IMAGE')) return 'chat.customMemeStaticTooLarge';
  if (has(text, DIMENSIONS)) return 'chat.customMemeImageDimensionsTooLarge';
  if (has(text, DURATION)) return 'chat.customMemeMotionTooLong';
  if (has(text, FRAMES)) return 'chat.customMemeMotionTooComplex';
  if (has(text, FORMAT)) return 'chat.customMemeFormatUnsupported';
  if (has(text, UNREADABLE) || /uploaded .* is invalid/.test(text)) return 'chat.customMemeImageUnreadable';
  return 'chat.customMemeAddFailed';
}

/** Whether this failure ends the batch: the codec missing, the limit reached, or a session refused outright. */
export function isCustomMemeBatchFatal(stage: CustomMemeStage, error: unknown, kind?: CustomMemeKind): boolean {
  const text = customMemeErrorText(error);
  if (text.includes(CODEC_UNAVAILABLE)) return true;
  const key = getCustomMemeAddErrorMessageKey(stage, error, kind);
  if (key === 'chat.customMemeLimitReached') return true;
  return stage === 'create-session' && key === 'chat.customMemeAddFailed';
}
