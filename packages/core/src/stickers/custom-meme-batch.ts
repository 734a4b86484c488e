import type { Meme } from '@lurq/schemas';
import { ApiResponseError } from '../errors/api-response-error.ts';
import { canRetryIslandMessage, islandErrorKey } from '../islands/island-errors.ts';
import type { CustomMemeUploadSessionRequest } from '../im/im-api.ts';
import {
  CODEC_UNAVAILABLE,
  getCustomMemeAddErrorMessageKey,
  isCustomMemeBatchFatal,
  type CustomMemeKind,
  type CustomMemeStage,
} from './custom-meme-errors.ts';

export const CUSTOM_MEME_MAX_PICKS = 10;
export const CUSTOM_MEME_MAX_DIMENSION = 512;
export const CUSTOM_MEME_MAX_DURATION_MS = 30000;
export const CUSTOM_MEME_MAX_FRAME_RATE = 50;
export const CUSTOM_MEME_MAX_FRAMES = 600;
export const CUSTOM_MEME_MAX_MOTION_BYTES = 10485760;
export const CUSTOM_MEME_MAX_STATIC_BYTES = 262144;

/** A picked picture. */
export interface CustomMemeAsset {
  file: Blob;
  name?: string;
  /** What the picker said, when it knows. */
  animated?: boolean;
}

/** A picture ready to upload: re-encoded within the limits. */
export interface PreparedCustomMeme {
  file: Blob;
  contentType: string;
  width: number;
  height: number;
  frameCount: number;
  frameRate: number;
  durationMs: number;
}

/** The picture preparation step of the phone apps; the desktop has none. */
export interface CustomMemeCodec {
  prepareAnimatedImage(input: {
    file: Blob;
    maxWidth: number;
    maxDurationMs: number;
    maxFrameRate: number;
    maxFrameCount: number;
    maxBytes: number;
  }): Promise<PreparedCustomMeme>;
  prepareStaticImage(input: {
    file: Blob;
    maxWidth: number;
    initialQuality: number;
    maxBytes: number;
  }): Promise<PreparedCustomMeme>;
  cleanup?(prepared: PreparedCustomMeme): void;
}

export interface CustomMemeBatchDeps {
  /** Null where the platform has no codec (the desktop). */
  codec: CustomMemeCodec | null;
  createSession(body: CustomMemeUploadSessionRequest): Promise<{
    sessionId: string;
    signatures: { media: { url: string; headers: Record<string, string> } };
  }>;
  complete(sessionId: string): Promise<Meme>;
  /** The signed PUT; rejects on any answer but 2xx. */
  put(url: string, headers: Record<string, string>, body: Blob): Promise<void>;
  /** Puts the new meme first in the cached list; false when it was there already. */
  insert(meme: Meme): Promise<boolean>;
  sha256(file: Blob): Promise<string>;
  newRequestId(): string;
}

export interface CustomMemeBatchResult {
  added: number;
  duplicates: number;
  failed: number;
  unprocessed: number;
  aborted: boolean;
  /** Text key -> how many pictures failed for it. */
  failures: Record<string, number>;
  /** Set when an island refusal ended the batch: its text, shown instead of a summary. */
  islandErrorKey?: string;
}

export interface CustomMemeBatchOptions {
  assets: readonly CustomMemeAsset[];
  signal?: AbortSignal;
  onProgress?(done: number, total: number): void;
  onItem?(index: number, outcome: 'added' | 'duplicate' | 'failed'): void;
}

const GIF = [0x47, 0x49, 0x46];

/** Animated when the picker says so, the type is GIF, or the file holds an animated GIF or WebP. */
export async function detectCustomMemeKind(asset: CustomMemeAsset): Promise<CustomMemeKind> {
  if (asset.animated || asset.file.type === 'image/gif') return 'MOTION';
  const head = new Uint8Array(await asset.file.slice(0, 64).arrayBuffer());
  if (GIF.every((byte, i) => head[i] === byte)) return 'MOTION';
  const ascii = String.fromCharCode(...head);
  // a WebP with the animation flag set in its extended header
  if (ascii.startsWith('RIFF') && ascii.slice(8, 16) === 'WEBPVP8X' && ((head[20] ?? 0) & 0x02) !== 0) return 'MOTION';
  return 'STATIC_IMAGE';
}

export async function prepareCustomMeme(
  codec: CustomMemeCodec | null,
  asset: CustomMemeAsset,
  kind: CustomMemeKind,
): Promise<PreparedCustomMeme> {
  if (!codec) throw new Error(`LurqCustomMemeCodec is ${CODEC_UNAVAILABLE}`);
  return kind === 'MOTION'
    ? codec.prepareAnimatedImage({
        file: asset.file,
        maxWidth: CUSTOM_MEME_MAX_DIMENSION,
        maxDurationMs: CUSTOM_MEME_MAX_DURATION_MS,
        maxFrameRate: CUSTOM_MEME_MAX_FRAME_RATE,
        maxFrameCount: CUSTOM_MEME_MAX_FRAMES,
        maxBytes: CUSTOM_MEME_MAX_MOTION_BYTES,
      })
    : codec.prepareStaticImage({
        file: asset.file,
        maxWidth: CUSTOM_MEME_MAX_DIMENSION,
        initialQuality: 0.8,
        maxBytes: CUSTOM_MEME_MAX_STATIC_BYTES,
      });
}

export function cleanupPreparedMeme(codec: CustomMemeCodec | null, prepared: PreparedCustomMeme | null): void {
  if (prepared) codec?.cleanup?.(prepared);
}

/**
 * Adds the picked pictures one after another: prepare, open an upload session, PUT the file to the signed
 * address, complete, put the result first in the cached list. Stops early as the failure rules say.
 */
export async function addCustomMemeBatch(
  deps: CustomMemeBatchDeps,
  options: CustomMemeBatchOptions,
): Promise<CustomMemeBatchResult> {
  const result: CustomMemeBatchResult = {
    added: 0,
    duplicates: 0,
    failed: 0,
    unprocessed: 0,
    aborted: false,
    failures: {},
  };
  const count = (key: string, n = 1) => {
    result.failed += n;
    result.failures[key] = (result.failures[key] ?? 0) + n;
  };
  const picks = options.assets.slice(0, CUSTOM_MEME_MAX_PICKS);
  const cut = options.assets.length - picks.length;
  if (cut > 0) count('chat.customMemePickLimitReached', cut);
  const total = picks.length;

  for (let index = 0; index < total; index += 1) {
    if (options.signal?.aborted) {
      result.aborted = true;
      result.unprocessed += total - index;
      break;
    }
    options.onProgress?.(index, total);
    const asset = picks[index]!;
    let stage: CustomMemeStage = 'prepare';
    let kind: CustomMemeKind | undefined;
    let prepared: PreparedCustomMeme | null = null;
    try {
      kind = await detectCustomMemeKind(asset);
      prepared = await prepareCustomMeme(deps.codec, asset, kind);
      stage = 'create-session';
      const session = await deps.createSession({
        clientRequestId: deps.newRequestId(),
        mediaKind: kind,
        media: {
          contentType: prepared.contentType,
          size: prepared.file.size,
          sha256: await deps.sha256(prepared.file),
          width: prepared.width,
          height: prepared.height,
          frameCount: prepared.frameCount,
          frameRate: Math.max(1, Math.round(prepared.frameRate)),
          durationMs: prepared.durationMs,
        },
      });
      stage = 'upload';
      await deps.put(session.signatures.media.url, session.signatures.media.headers, prepared.file);
      stage = 'complete';
      const meme = await deps.complete(session.sessionId);
      stage = 'insert';
      let fresh: boolean;
      try {
        fresh = await deps.insert(meme);
      } catch {
        count('chat.customMemeAddFailed');
        options.onItem?.(index, 'failed');
        continue;
      }
      if (fresh) result.added += 1;
      else result.duplicates += 1;
      options.onItem?.(index, fresh ? 'added' : 'duplicate');
    } catch (error) {
      if (error instanceof ApiResponseError && !canRetryIslandMessage(error)) {
        // the island refuses stickers altogether: nothing more is tried and no summary follows
        result.islandErrorKey = islandErrorKey(error, 'message') ?? 'chat.customMemeAddFailed';
        count(result.islandErrorKey);
        result.unprocessed += total - index - 1;
        break;
      }
      const key = getCustomMemeAddErrorMessageKey(stage, error, kind);
      options.onItem?.(index, 'failed');
      if (key === 'chat.customMemeLimitReached') {
        count(key, total - index);
        break;
      }
      count(key);
      if (isCustomMemeBatchFatal(stage, error, kind)) {
        result.unprocessed += total - index - 1;
        break;
      }
    } finally {
      cleanupPreparedMeme(deps.codec, prepared);
    }
  }
  options.onProgress?.(total, total);
  return result;
}
