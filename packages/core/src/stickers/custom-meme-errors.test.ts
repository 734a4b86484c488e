import { describe, expect, it } from 'vitest';
import { ApiResponseError } from '../errors/api-response-error.ts';
import { getCustomMemeAddErrorMessageKey, isCustomMemeBatchFatal, type CustomMemeStage } from './custom-meme-errors.ts';

const api = (message: string, data: unknown = null) => new ApiResponseError(400, message, data, 400);

describe('why adding a custom sticker failed', () => {
  it.each<[CustomMemeStage, unknown, 'MOTION' | 'STATIC_IMAGE' | undefined, string]>([
    ['upload', new Error('custom meme limit reached'), 'STATIC_IMAGE', 'chat.customMemeAddFailed'],
    ['upload', new Error('media size exceeds 262144'), 'STATIC_IMAGE', 'chat.customMemeAddFailed'],
    ['prepare', new Error(''), 'STATIC_IMAGE', 'chat.customMemeAddFailed'],
    [
      'prepare',
      new Error('LurqCustomMemeCodec is not available on this platform'),
      'MOTION',
      'chat.customMemeAddFailed',
    ],
    ['create-session', api('custom meme limit reached'), 'STATIC_IMAGE', 'chat.customMemeLimitReached'],
    ['complete', api('Custom Meme Limit Reached'), 'MOTION', 'chat.customMemeLimitReached'],
    // the preparation step cannot have met the server's limit: its text is classified like any other
    ['prepare', new Error('custom meme limit reached'), 'STATIC_IMAGE', 'chat.customMemeAddFailed'],
    ['clone', api('media size exceeds 262144'), undefined, 'chat.customMemeAddFailed'],
    ['clone', api('custom meme limit reached'), undefined, 'chat.customMemeLimitReached'],
    ['create-session', api('media size exceeds 10485760'), 'MOTION', 'chat.customMemeMotionTooLarge'],
    ['create-session', api('media size exceeds 262144'), 'STATIC_IMAGE', 'chat.customMemeStaticTooLarge'],
    ['prepare', new Error('maxBytes=2097152 could not be met'), 'MOTION', 'chat.customMemeMotionTooLarge'],
    ['prepare', new Error('WebP cannot fit in the budget'), 'STATIC_IMAGE', 'chat.customMemeStaticTooLarge'],
    ['create-session', api('dimensions exceed 512'), 'STATIC_IMAGE', 'chat.customMemeImageDimensionsTooLarge'],
    [
      'create-session',
      api('bad request', { field: 'durationMs exceeds 30000' }),
      'MOTION',
      'chat.customMemeMotionTooLong',
    ],
    ['create-session', api('frameRate exceeds 50'), 'MOTION', 'chat.customMemeMotionTooComplex'],
    ['create-session', api('media.contentType not allowed'), 'STATIC_IMAGE', 'chat.customMemeFormatUnsupported'],
    [
      'prepare',
      new Error('wrapped', { cause: new Error('Truncated GIF') }),
      'MOTION',
      'chat.customMemeImageUnreadable',
    ],
    ['complete', api('uploaded media object is invalid'), 'STATIC_IMAGE', 'chat.customMemeImageUnreadable'],
    ['complete', api('something else'), 'STATIC_IMAGE', 'chat.customMemeAddFailed'],
  ])('%s: %s -> %s', (stage, error, kind, key) => {
    expect(getCustomMemeAddErrorMessageKey(stage, error, kind)).toBe(key);
  });

  it.each<[CustomMemeStage, unknown, boolean]>([
    ['prepare', new Error('LurqCustomMemeCodec is not available on this platform'), true],
    ['complete', api('custom meme limit reached'), true],
    ['create-session', api('server busy'), true],
    ['create-session', api('dimensions exceed 512'), false],
    ['upload', new Error('upload answered 403'), false],
    ['complete', api('server busy'), false],
  ])('%s: %s ends the batch: %s', (stage, error, fatal) => {
    expect(isCustomMemeBatchFatal(stage, error, 'STATIC_IMAGE')).toBe(fatal);
  });
});
