import { builtinMemeFile, isBuiltinGroupIcon, isRandomStickerKind, type RandomStickerKind } from '@lurq/core';
import { BUILTIN_MEME_GROUP_ICON, BUILTIN_MEME_IMAGES } from '../../assets/art/stickers.generated';
import { RANDOM_STICKER_KIND_ICONS, RANDOM_STICKER_STILLS } from '../../assets/art/random-stickers.generated';

/** The picture to show for a sticker URL: the built-in one for the built-in group (never fetched), else the URL. */
export function memeImageSource(url: string): string {
  const file = builtinMemeFile(url);
  return file ? BUILTIN_MEME_IMAGES[file as keyof typeof BUILTIN_MEME_IMAGES] : url;
}

export const memeGroupIconSource = (url: string): string => (isBuiltinGroupIcon(url) ? BUILTIN_MEME_GROUP_ICON : url);

export const randomStickerKindIcon = (kind: RandomStickerKind): string => RANDOM_STICKER_KIND_ICONS[kind];

/** A random result's still: the built-in one of its version and variant, else the given URL, else the kind's icon. */
export function randomStickerStillSource(input: {
  kind: string;
  assetVersion: string | null;
  variant: string | null;
  stillUri: string | null;
}): string | null {
  const versions = RANDOM_STICKER_STILLS as Record<string, Record<string, string> | undefined>;
  const builtin = input.assetVersion && input.variant ? versions[input.assetVersion]?.[input.variant] : undefined;
  if (builtin) return builtin;
  if (input.stillUri) return input.stillUri;
  return isRandomStickerKind(input.kind) ? randomStickerKindIcon(input.kind) : null;
}
