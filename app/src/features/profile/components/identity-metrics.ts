/** The identity block's avatar: room permitting, between 84 and 118 pixels. */
export function identityAvatarSize(width: number): number {
  return Math.min(118, Math.max(84, width - 210));
}

const NICKNAME_MIN = 19;
const NICKNAME_MAX = 31;
/** How far a long name may shrink below the minimum to stay on one line. */
const NICKNAME_FIT_SCALE = 0.62;

// Rough advance of one character in font-size units: wide scripts, capitals, the rest.
function characterWeight(char: string): number {
  const code = char.codePointAt(0) ?? 0;
  if (code > 0x7f) return 1;
  return char >= 'A' && char <= 'Z' ? 0.7 : 0.56;
}

/** The nickname's font size for the width it has: 19-31, shrinking to 62 % of that to fit one line. */
export function nicknameFontSize(nickname: string, available: number): number {
  let weight = 0;
  for (const char of nickname) weight += characterWeight(char);
  if (weight === 0) return NICKNAME_MAX;
  const fit = available / weight;
  const size = Math.min(NICKNAME_MAX, Math.max(NICKNAME_MIN, fit));
  return fit >= size ? size : Math.max(size * NICKNAME_FIT_SCALE, fit);
}
