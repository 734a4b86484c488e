import type { CSSProperties } from 'react';
import { getAppColorMode } from '../color-mode/app-color-mode';
import { resolveColor, type ColorMode, type ColorToken } from '../tokens/color';

type StyleSheet = Record<string, CSSProperties>;
type ColorReader = (token: ColorToken) => string;

/** Style sheets built once per colour mode; every read hands out the one for the mode in force. */
export function createThemedStyles<S extends StyleSheet>(build: (c: ColorReader, mode: ColorMode) => S): () => S {
  const built: Partial<Record<ColorMode, S>> = {};
  return () => {
    const mode = getAppColorMode();
    return (built[mode] ??= build((token) => resolveColor(token, mode), mode));
  };
}

export const themedStyles = createThemedStyles;

const SCALED_KEYS = new Set([
  'fontSize',
  'lineHeight',
  'letterSpacing',
  'margin',
  'marginTop',
  'marginBottom',
  'marginLeft',
  'marginRight',
  'padding',
  'paddingTop',
  'paddingBottom',
  'paddingLeft',
  'paddingRight',
  'borderWidth',
  'borderTopWidth',
  'borderBottomWidth',
  'borderLeftWidth',
  'borderRightWidth',
  'borderRadius',
  'borderTopLeftRadius',
  'borderTopRightRadius',
  'borderBottomLeftRadius',
  'borderBottomRightRadius',
  'width',
  'height',
  'minWidth',
  'minHeight',
  'maxWidth',
  'maxHeight',
  'gap',
  'rowGap',
  'columnGap',
  'top',
  'bottom',
  'left',
  'right',
]);

/** Scales every numeric size of a style sheet by a factor (for snapshot images drawn at another size). */
export function scaleStyles<S extends StyleSheet>(sheet: S, factor: number): S {
  const out: StyleSheet = {};
  for (const [name, style] of Object.entries(sheet)) {
    const scaled: Record<string, unknown> = {};
    for (const [key, value] of Object.entries(style)) {
      scaled[key] = SCALED_KEYS.has(key) && typeof value === 'number' ? value * factor : value;
    }
    out[name] = scaled as CSSProperties;
  }
  return out as S;
}

export function useSnapshotStyles<S extends StyleSheet>(sheet: S, factor: number): S {
  return factor === 1 ? sheet : scaleStyles(sheet, factor);
}
