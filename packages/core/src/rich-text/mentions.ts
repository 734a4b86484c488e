export type MentionPart = { text: string } | { mention: string };

const AT_SIGNS = new Set(['@', '\uFF20']);

/**
 * Mentions are "@" (or the full-width at sign) followed by one of the chat's labels; the longest label wins so
 * "@Ann Lee" is not read as "@Ann".
 */
export function splitMentions(text: string, labels: readonly string[]): MentionPart[] {
  const sorted = [...new Set(labels.filter((l) => l !== ''))].sort((a, b) => b.length - a.length);
  if (sorted.length === 0) return text ? [{ text }] : [];
  const parts: MentionPart[] = [];
  let plain = '';
  let i = 0;
  while (i < text.length) {
    const char = text[i]!;
    const label = AT_SIGNS.has(char) ? sorted.find((l) => text.startsWith(l, i + 1)) : undefined;
    if (label === undefined) {
      plain += char;
      i += 1;
      continue;
    }
    if (plain) parts.push({ text: plain });
    plain = '';
    parts.push({ mention: char + label });
    i += 1 + label.length;
  }
  if (plain) parts.push({ text: plain });
  return parts;
}

/** The distinct labels a text mentions, in order of first mention. */
export function mentionedLabels(text: string, labels: readonly string[]): string[] {
  const found = splitMentions(text, labels).flatMap((p) => ('mention' in p ? [p.mention.slice(1)] : []));
  return [...new Set(found)];
}

const NAMED: Record<string, [number, number, number]> = { white: [255, 255, 255], black: [0, 0, 0] };

/**
 * Whether a text colour counts as light (mentions and links then keep the text colour, as on own bubbles):
 * "white", or a relative luminance above 0.6.
 */
export function isLightTextColor(color: string): boolean {
  const value = color.trim().toLowerCase();
  let rgb = NAMED[value];
  const hex = /^#([0-9a-f]{3}|[0-9a-f]{6})([0-9a-f]{2})?$/.exec(value)?.[1];
  if (hex) {
    const full = hex.length === 3 ? [...hex].map((c) => c + c).join('') : hex;
    rgb = [0, 2, 4].map((at) => parseInt(full.slice(at, at + 2), 16)) as [number, number, number];
  }
  const fn = /^rgba?\(\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d+)/.exec(value);
  if (fn) rgb = [Number(fn[1]), Number(fn[2]), Number(fn[3])];
  if (!rgb) return false;
  return (0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2]) / 255 > 0.6;
}
