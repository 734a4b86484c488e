/** The measures of the chip row above the composer, in CSS pixels. */
export const QUICK_BAR_METRICS = {
  rowInset: 24,
  gap: 8,
  divider: 1,
  agentChrome: 50,
  actionChrome: 48,
  pinChrome: 46,
  iconChip: 32,
  stackChip: 44,
  maxStackIcons: 3,
  pinNameMax: 64,
  fontSize: 13,
} as const;

export const QUICK_BAR_TOTAL_H = 42;

/**
 * The width a label takes, estimated without a layout pass: spaces are narrow, Latin and its extensions
 * (code points up to 591) about half an em, everything else (CJK, Hangul, emoji) a full em.
 */
export function estimateQuickBarTextWidth(text: string, fontSize: number): number {
  let ems = 0;
  for (const char of text) {
    const code = char.codePointAt(0)!;
    ems += char === ' ' ? 0.3 : code <= 591 ? 0.55 : 1;
  }
  return ems * fontSize;
}

export interface QuickBarLayoutInput {
  /** The row's width, insets included. */
  width: number;
  /** The user's text scale (1 = 100 %). */
  fontScale: number;
  /** The agent switch's current label, when the switch shows; it always comes first. */
  agentLabel?: string | null;
  /** Chips of the simple bar: always named, never stacked. */
  actions?: readonly string[];
  /** The pins to show, in their order, with their names. */
  pins: readonly { id: string; name: string }[];
}

export interface QuickBarLayout {
  /** Pins drawn with their names, in order. */
  named: string[];
  /** Pins drawn as icons only, in order (after the named ones). */
  icons: string[];
  /** Pins gathered into the stack chip, in order; empty when everything fits. */
  stacked: string[];
}

/**
 * Which pins keep their names, which shrink to icons and which go into the stack chip. Names go from the last
 * pin forward; if even icons do not all fit, the first ones stay icons and the rest gather in one stack chip.
 */
export function layoutQuickBarPins(input: QuickBarLayoutInput): QuickBarLayout {
  const m = QUICK_BAR_METRICS;
  const font = m.fontSize * input.fontScale;
  const text = (label: string) => estimateQuickBarTextWidth(label, font);
  const fixed: number[] = [];
  if (input.agentLabel != null) fixed.push(m.agentChrome + text(input.agentLabel));
  for (const action of input.actions ?? []) fixed.push(m.actionChrome + text(action));
  const hasDivider = input.agentLabel != null && (input.pins.length > 0 || (input.actions?.length ?? 0) > 0);
  const named = input.pins.map((pin) => m.pinChrome + Math.min(text(pin.name), m.pinNameMax * input.fontScale));

  const fits = (chips: number[]) => {
    const all = [...fixed, ...chips];
    const gaps = Math.max(0, all.length - 1) * m.gap + (hasDivider ? m.divider + m.gap : 0);
    return 2 * m.rowInset + gaps + all.reduce((sum, w) => sum + w, 0) <= input.width;
  };
  const ids = input.pins.map((pin) => pin.id);

  for (let keep = ids.length; keep >= 0; keep -= 1) {
    const widths = [...named.slice(0, keep), ...ids.slice(keep).map(() => m.iconChip)];
    if (fits(widths)) return { named: ids.slice(0, keep), icons: ids.slice(keep), stacked: [] };
  }
  // even icons do not all fit: keep as many as the stack chip leaves room for (at least one goes into it)
  for (let icons = ids.length - 1; icons > 0; icons -= 1) {
    if (fits([...ids.slice(0, icons).map(() => m.iconChip), m.stackChip])) {
      return { named: [], icons: ids.slice(0, icons), stacked: ids.slice(icons) };
    }
  }
  return { named: [], icons: [], stacked: ids };
}
