import { getLocale } from '@lurq/core';

/** Font families; the pixel faces have no Hangul, so Korean falls back to the system font. */
export const fontFamily = {
  get pixel(): string | undefined {
    return getLocale() === 'ko-KR' ? undefined : 'Silkscreen';
  },
  get pixelBold(): string | undefined {
    return getLocale() === 'ko-KR' ? undefined : 'Silkscreen-Bold';
  },
  mono: 'DMMono-Regular',
  monoMedium: 'DMMono-Medium',
};
