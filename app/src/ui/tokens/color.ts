import { palette as p } from './palette';
import { getAppColorMode } from '../color-mode/app-color-mode';

type Pair = readonly [light: string, dark?: string];

// [light, dark]; a token without a dark value reads its light value.
const SEMANTIC = {
  bgApp: [p.ink[50], '#0E0C16'],
  bgSurface: [p.white, '#15131F'],
  bgElevated: [p.white, '#1C1927'],
  bgSubtle: [p.ink[100], '#1B1826'],
  bgHover: [p.ink[100], '#1C1927'],
  bgActive: [p.ink[150], '#262236'],
  bgListDeep: ['#F1F0F6', '#0A0912'],
  textPrimary: [p.ink[900], '#E4E0EA'],
  textBody: [p.ink[700], '#C9C4D4'],
  textSecondary: [p.ink[500], '#948FA0'],
  textTertiary: [p.ink[400], '#6B6675'],
  textPlaceholder: [p.ink[400], '#6B6675'],
  textLink: [p.blue[600], '#8FA6FF'],
  borderSubtle: [p.ink[150], '#232030'],
  borderDefault: [p.ink[200], '#2B2839'],
  borderStrong: [p.ink[300], '#3A3645'],
  borderHairline: [p.ink[150], '#232030'],
  borderCard: ['#DED9E8', '#2B2839'],
  accent: [p.violet[500], '#8B81DE'],
  accentSolid: [p.violet[500], '#6D62CC'],
  accentText: [p.violet[600], '#A79FE7'],
  accentSoft: [p.violet[50], '#232041'],
  accentOn: [p.white, p.white],
  danger: [p.cherry[500], '#FF5B7F'],
  dangerBg: [p.strawberry[50], '#2B1219'],
  success: [p.green[500], '#3FCF87'],
  warning: [p.amber[500], '#F5B544'],
  info: [p.blue[500], '#6EA0FF'],
  online: [p.green[500], '#3FCF87'],
  bubbleMeBg: [p.violet[500], '#7168D6'],
  bubbleMeText: [p.white, p.white],
  bubbleThemBg: [p.white, '#1B1826'],
  bubbleThemText: [p.ink[900], '#E4E0EA'],
  bubbleAiBg: [p.lavender[100], '#332C43'],
  bubbleAiText: [p.ink[900], '#E4E0EA'],
  bubbleAiBorder: [p.lavender[200], '#413956'],
  shellSoft: [p.honey[50], '#2A2312'],
  shellText: [p.honey[700], '#E8C76A'],
  // Shared chrome of the kit's own pieces.
  toastBg: ['#36325A'],
  overlayAlert: ['rgba(17,17,26,0.38)'],
  overlaySheet: ['rgba(21,19,31,0.45)'],
} as const satisfies Record<string, Pair>;

export type ColorToken = keyof typeof SEMANTIC;
export type ColorMode = 'light' | 'dark';

export function resolveColor(token: ColorToken, mode: ColorMode): string {
  const [light, dark] = SEMANTIC[token] as Pair;
  return mode === 'dark' && dark !== undefined ? dark : light;
}

/** Semantic colours; every read answers for the colour mode in force at that moment. */
export const color = Object.defineProperties(
  {},
  Object.fromEntries(
    (Object.keys(SEMANTIC) as ColorToken[]).map((token) => [
      token,
      { enumerable: true, get: () => resolveColor(token, getAppColorMode()) },
    ]),
  ),
) as { readonly [K in ColorToken]: string };
