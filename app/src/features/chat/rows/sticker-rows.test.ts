import { configureAppBuild, getAppBuildConfig } from '@lurq/core';
import type { ImMessage } from '@lurq/schemas';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { rowSticker } from './message-media';

const CDN = 'https://cdn.test';
const message = (sticker: Record<string, unknown>) =>
  ({ messageId: 'm1', messageType: 'STICKER', displayPayload: { sticker } }) as unknown as ImMessage;

describe('sticker rows', () => {
  const before = getAppBuildConfig().contentHostOrigin;
  beforeAll(() => configureAppBuild({ contentHostOrigin: CDN }));
  afterAll(() => configureAppBuild({ contentHostOrigin: before }));

  it.each<[string, Record<string, unknown>, (uri: string | null) => boolean, number | null]>([
    [
      'a built-in meme shows the program\u2019s own picture',
      { source: 'PRESET', memeId: 71, url: `${CDN}/lurq/meme/default-3/01_glowing-with-happiness.png` },
      (uri) => !!uri && !uri.startsWith(CDN),
      71,
    ],
    [
      'another preset meme loads by its address',
      { source: 'PRESET', memeId: '201', url: `${CDN}/lurq/meme/party-5/201.png` },
      (uri) => uri === `${CDN}/lurq/meme/party-5/201.png`,
      201,
    ],
    [
      'a custom meme with only the fields the server sends',
      { source: 'CUSTOM', memeId: 5, url: `${CDN}/lurq/meme/custom/5.webp` },
      (uri) => uri === `${CDN}/lurq/meme/custom/5.webp`,
      5,
    ],
    [
      'an address outside the media check',
      { source: 'CUSTOM', memeId: 5, url: 'http://evil.test/5.webp' },
      (uri) => uri === null,
      5,
    ],
  ])('%s', (_, payload, uriOk, memeId) => {
    const row = rowSticker(message(payload), false);
    expect(row).toBeDefined();
    expect(uriOk(row!.uri)).toBe(true);
    expect(row!.memeId).toBe(memeId);
  });

  it('a random result shows its built-in still, or the kind\u2019s icon while the variant is unknown', () => {
    const known = rowSticker(
      message({
        source: 'RANDOM',
        kind: 'dice',
        assetVersion: 'lurq-octopus-pips-white-v1',
        variant: 'dice-top-3-front-1',
        url: `${CDN}/a.webp`,
        durationMs: 1700,
      }),
      true,
    );
    const unknown = rowSticker(message({ source: 'RANDOM', kind: 'dice', url: `${CDN}/a.webp` }), false);
    expect(known?.random?.stillUri).toBeTruthy();
    expect(known?.random?.stillUri).not.toBe(unknown?.random?.stillUri);
    expect(unknown?.random?.stillUri).toBeTruthy();
    expect(known?.random).toMatchObject({ durationMs: 1700, playOnce: true });
  });
});
