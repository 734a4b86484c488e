import { describe, expect, it } from 'vitest';
import {
  randomStickerAnimationUrl,
  randomStickerPrefetchUrls,
  readRandomStickerSettings,
} from './random-sticker-settings.ts';

describe('random sticker settings', () => {
  it.each<[string, unknown, { enabled: boolean; kinds: string[] }]>([
    ['absent', undefined, { enabled: false, kinds: [] }],
    ['an array', [], { enabled: false, kinds: [] }],
    ['enabled as the text "true"', { enabled: 'true', kinds: ['dice'] }, { enabled: false, kinds: [] }],
    ['enabled 1', { enabled: 1, kinds: ['dice'] }, { enabled: false, kinds: [] }],
    ['an unknown kind', { enabled: true, kinds: ['dice', 'bogus'] }, { enabled: true, kinds: ['dice'] }],
    ['kinds not a list', { enabled: true, kinds: 'dice' }, { enabled: true, kinds: [] }],
    ['all kinds', { enabled: true, kinds: ['food', 'rps', 'dice'] }, { enabled: true, kinds: ['rps', 'dice', 'food'] }],
  ])('%s', (_, entry, expected) => {
    const read = readRandomStickerSettings(entry === undefined ? {} : { randomSticker: entry });
    expect({ enabled: read.enabled, kinds: read.kinds }).toEqual(expected);
  });

  it('keeps only non-empty versions and a non-empty content host', () => {
    const read = readRandomStickerSettings({
      randomSticker: {
        enabled: true,
        kinds: ['rps'],
        cdnBaseUrl: '  ',
        assetVersions: { rps: '', dice: 'v2', x: 'y' },
      },
    });
    expect(read.cdnBaseUrl).toBeNull();
    expect(read.assetVersions).toEqual({ dice: 'v2' });
  });

  it('builds animation addresses without doubled slashes and prefetches only known versions', () => {
    expect(randomStickerAnimationUrl('https://cdn.test//', 'dice', 'v1', 'dice-top-1-front-2')).toBe(
      'https://cdn.test/lurq/meme/random/dice/v1/dice-top-1-front-2.webp',
    );
    const urls = randomStickerPrefetchUrls(
      readRandomStickerSettings({
        randomSticker: {
          enabled: true,
          kinds: ['rps', 'dice'],
          cdnBaseUrl: 'https://cdn.test',
          assetVersions: { dice: 'other' },
        },
      }),
    );
    expect(urls).toEqual([
      'https://cdn.test/lurq/meme/random/rps/rps-fluent3d-v1/rps-rock.webp',
      'https://cdn.test/lurq/meme/random/rps/rps-fluent3d-v1/rps-scissors.webp',
      'https://cdn.test/lurq/meme/random/rps/rps-fluent3d-v1/rps-paper.webp',
    ]);
  });
});
