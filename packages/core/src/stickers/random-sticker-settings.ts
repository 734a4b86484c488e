export const RANDOM_STICKER_KINDS = ['rps', 'dice', 'food'] as const;
export type RandomStickerKind = (typeof RANDOM_STICKER_KINDS)[number];

export interface RandomStickerSettings {
  enabled: boolean;
  kinds: RandomStickerKind[];
  cdnBaseUrl: string | null;
  assetVersions: Partial<Record<RandomStickerKind, string>>;
}

/** The built-in results of each kind: the asset version the stills belong to and its variants. */
export const RANDOM_STICKER_TABLE: Readonly<Record<RandomStickerKind, { assetVersion: string; variants: string[] }>> = {
  rps: { assetVersion: 'rps-fluent3d-v1', variants: ['rps-rock', 'rps-scissors', 'rps-paper'] },
  dice: {
    assetVersion: 'lurq-octopus-pips-white-v1',
    variants: [
      'dice-top-1-front-2',
      'dice-top-2-front-1',
      'dice-top-3-front-1',
      'dice-top-4-front-1',
      'dice-top-5-front-1',
      'dice-top-6-front-2',
    ],
  },
  food: {
    assetVersion: 'food-no-mascot-v1',
    variants: [
      'today-egg-rice',
      'today-curry-rice',
      'today-pork-rice',
      'today-braised-chicken-rice',
      'today-teriyaki-rice',
      'today-beef-rice',
      'today-beef-noodles',
      'today-zhajiang-noodles',
      'today-tomato-egg-noodles',
      'today-chongqing-noodles',
      'today-luosifen',
      'today-chow-fun',
      'today-dumplings',
      'today-xiaolongbao',
      'today-wontons',
      'today-jianbing',
      'today-roujiamo',
      'today-liangpi',
      'today-hotpot',
      'today-malatang',
      'today-grilled-fish',
      'today-burger',
      'today-pizza',
      'today-sushi',
    ],
  },
};

export const isRandomStickerKind = (value: unknown): value is RandomStickerKind =>
  typeof value === 'string' && (RANDOM_STICKER_KINDS as readonly string[]).includes(value);

const OFF: RandomStickerSettings = { enabled: false, kinds: [], cdnBaseUrl: null, assetVersions: {} };

/**
 * The launch settings' `randomSticker` entry. Only the boolean true switches it on; unknown kinds are dropped;
 * anything malformed reads as off with no kinds.
 */
export function readRandomStickerSettings(
  settings: Readonly<Record<string, unknown>> | null | undefined,
): RandomStickerSettings {
  const entry = settings?.randomSticker;
  if (typeof entry !== 'object' || entry === null || Array.isArray(entry)) return OFF;
  const value = entry as Record<string, unknown>;
  if (value.enabled !== true) return OFF;
  const kinds = Array.isArray(value.kinds)
    ? RANDOM_STICKER_KINDS.filter((kind) => (value.kinds as unknown[]).includes(kind))
    : [];
  const cdnBaseUrl = typeof value.cdnBaseUrl === 'string' && value.cdnBaseUrl.trim() !== '' ? value.cdnBaseUrl : null;
  const assetVersions: Partial<Record<RandomStickerKind, string>> = {};
  const versions = value.assetVersions;
  if (typeof versions === 'object' && versions !== null) {
    for (const kind of RANDOM_STICKER_KINDS) {
      const version = (versions as Record<string, unknown>)[kind];
      if (typeof version === 'string' && version.trim() !== '') assetVersions[kind] = version;
    }
  }
  return { enabled: true, kinds, cdnBaseUrl, assetVersions };
}

/** Where a random sticker's animation lives on the content host. */
export function randomStickerAnimationUrl(
  cdnBaseUrl: string,
  kind: RandomStickerKind,
  assetVersion: string,
  variant: string,
): string {
  return `${cdnBaseUrl.replace(/\/+$/, '')}/lurq/meme/random/${kind}/${assetVersion}/${variant}.webp`;
}

/** Every animation of the allowed kinds, to warm the cache when the stickers page shows. */
export function randomStickerPrefetchUrls(settings: RandomStickerSettings): string[] {
  if (!settings.enabled || !settings.cdnBaseUrl) return [];
  const base = settings.cdnBaseUrl;
  return settings.kinds.flatMap((kind) => {
    const version = settings.assetVersions[kind] ?? RANDOM_STICKER_TABLE[kind].assetVersion;
    const variants = version === RANDOM_STICKER_TABLE[kind].assetVersion ? RANDOM_STICKER_TABLE[kind].variants : [];
    return variants.map((variant) => randomStickerAnimationUrl(base, kind, version, variant));
  });
}
