/** The nickname limit in width units: 32 letters, or 16 characters of any other script. */
export const NICKNAME_MAX_CHARS = 32;

/** Width of one code point: 1 up to U+007F, 2 above (CJK, accented letters, emoji alike). */
const codePointWidth = (char: string): number => ((char.codePointAt(0) ?? 0) <= 0x7f ? 1 : 2);

/** A nickname's width: whole code points, so an astral emoji counts once, as 2. */
export function nicknameLength(text: string): number {
  let length = 0;
  for (const char of text) length += codePointWidth(char);
  return length;
}

/** The longest prefix of whole code points that fits the limit; a surrogate pair is never split. */
export function clampNickname(text: string, limit: number = NICKNAME_MAX_CHARS): string {
  let length = 0;
  let end = 0;
  for (const char of text) {
    length += codePointWidth(char);
    if (length > limit) return text.slice(0, end);
    end += char.length;
  }
  return text;
}

// Names the server hands out before the user picks one: buddy, baby, parent, child and user in Chinese, and
// the two English ones.
const DEFAULT_NICKNAMES = new Set(['搭子', '宝宝', '家长', '孩子', '用户', 'buddy', 'little one']);

export function isDefaultNickname(nickname: string | null | undefined): boolean {
  return DEFAULT_NICKNAMES.has((nickname ?? '').trim().toLowerCase());
}

/** A default name the user has not yet kept or replaced: "My QR" asks about it first. */
export function needsNicknameConfirmation(
  profile: { nickname?: string | null; nicknameConfirmed: boolean } | null | undefined,
): boolean {
  return Boolean(profile) && !profile!.nicknameConfirmed && isDefaultNickname(profile!.nickname);
}
