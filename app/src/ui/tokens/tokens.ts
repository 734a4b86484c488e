export const radius = {
  xs: 4,
  sm: 8,
  md: 12,
  lg: 16,
  xl: 20,
  '2xl': 28,
  pill: 999,
  bubble: 20,
  card: 18,
  cardStandard: 14,
  sheet: 24,
} as const;

export const space = { 0: 0, 1: 4, 2: 8, 3: 12, 4: 16, 5: 20, 6: 24, 8: 32, 10: 40, 12: 48, 16: 64, 20: 80 } as const;

export const fontSize = {
  '2xs': 11,
  xs: 12,
  sm: 13,
  base: 15,
  md: 16,
  lg: 18,
  xl: 22,
  '2xl': 28,
  '3xl': 34,
  display: 44,
} as const;

export const weight = { regular: 400, medium: 500, bold: 700, black: 900 } as const;
export const leading = { tight: 1.2, snug: 1.35, normal: 1.5, relaxed: 1.7 } as const;

export const layout = { appMaxWidth: 420, navHeight: 56, tabbarHeight: 64, composerHeight: 56 } as const;

type Shadow = { offset: number; blur: number; opacity: number; color: string };
const ink900 = '#15131F';
export const shadows: Record<'xs' | 'sm' | 'md' | 'lg' | 'accent' | 'none', Shadow | null> = {
  xs: { offset: 1, blur: 2, opacity: 0.06, color: ink900 },
  sm: { offset: 2, blur: 8, opacity: 0.07, color: ink900 },
  md: { offset: 6, blur: 20, opacity: 0.09, color: ink900 },
  lg: { offset: 14, blur: 40, opacity: 0.12, color: ink900 },
  accent: { offset: 8, blur: 24, opacity: 0.3, color: '#7168D6' },
  none: null,
};

/** CSS box-shadow text for a shadow token. */
export function shadowCss(name: keyof typeof shadows): string {
  const s = shadows[name];
  if (!s) return 'none';
  const hex = s.color.slice(1);
  const [r, g, b] = [0, 2, 4].map((i) => parseInt(hex.slice(i, i + 2), 16));
  return `0 ${s.offset}px ${s.blur}px rgba(${r},${g},${b},${s.opacity})`;
}
