import { isCostumeValue } from '../costume/costume-value.ts';
import { isAllowedMediaUrl, type MediaUrlPolicy } from '../media/media-url.ts';
import { parsePixelAvatar, type PixelAvatar } from './pixel-avatar.ts';

export const AVATAR_PAIR_COUNT = 10;

export type PairSide = 1 | 2;

export interface AvatarPairKey {
  pair: number;
  side: PairSide;
}

const PRESET_KEY = /^(?:preset:)?(\d{1,2})-([12])$/;

/** "preset:" + pair + "-" + side. */
export function avatarKey(pair: number, side: PairSide): string {
  return `preset:${pair}-${side}`;
}

/** The pair and side of a preset value, with or without its "preset:" prefix; null for anything else. */
export function parseAvatarKey(value: unknown): AvatarPairKey | null {
  if (typeof value !== 'string') return null;
  const match = PRESET_KEY.exec(value);
  if (!match) return null;
  const pair = Number(match[1]);
  if (pair < 1 || pair > AVATAR_PAIR_COUNT) return null;
  return { pair, side: match[2] === '1' ? 1 : 2 };
}

export const isPresetAvatarValue = (value: unknown): boolean => parseAvatarKey(value) !== null;

/** The other side of the same pair. */
export function partnerAvatarKey(value: unknown): string | null {
  const key = parseAvatarKey(value);
  return key ? avatarKey(key.pair, key.side === 1 ? 2 : 1) : null;
}

export type AvatarSource = { kind: 'photo'; url: string } | ({ kind: 'pair' } & AvatarPairKey);

/** A photo URL as it is (when it may be loaded), a preset value as its side picture. */
export function resolveAvatarSource(value: unknown, policy?: MediaUrlPolicy): AvatarSource | null {
  const key = parseAvatarKey(value);
  if (key) return { kind: 'pair', ...key };
  if (isPhotoValue(value) && isAllowedMediaUrl(value, policy)) return { kind: 'photo', url: value };
  return null;
}

const isPhotoValue = (value: unknown): value is string =>
  typeof value === 'string' && (value.startsWith('http://') || value.startsWith('https://'));

export type MascotVariant = 'pink' | 'brown' | 'yellow';

const MASCOT = /^(?:preset:)?octopus-(pink|brown|yellow)$/;

/** The mascot colour a value selects, or null when it names none. */
export function agentMascotVariant(value: unknown): MascotVariant | null {
  if (typeof value !== 'string') return null;
  const match = MASCOT.exec(value);
  return match ? (match[1] as MascotVariant) : null;
}

export type UserAvatarForm =
  | ({ kind: 'pixel' } & PixelAvatar)
  | { kind: 'costume'; value: string }
  | ({ kind: 'pair' } & AvatarPairKey)
  | { kind: 'photo'; url: string }
  | { kind: 'initials'; initial: string | null };

/** The first character of the name, upper-cased; null without a name. */
export function avatarInitial(name: string | null | undefined): string | null {
  const first = Array.from((name ?? '').trim())[0];
  return first ? first.toUpperCase() : null;
}

/**
 * How a person's avatar value is drawn, tested in order: pixel avatar, costume, preset picture, photo. A photo
 * that fails the media check (foreign `http:`, credentials, other schemes) draws the initial instead.
 */
export function userAvatarForm(
  value: string | null | undefined,
  name: string | null | undefined,
  policy?: MediaUrlPolicy,
): UserAvatarForm {
  const pixel = parsePixelAvatar(value);
  if (pixel) return { kind: 'pixel', ...pixel };
  if (isCostumeValue(value)) return { kind: 'costume', value };
  const source = resolveAvatarSource(value, policy);
  if (source) return source;
  return { kind: 'initials', initial: avatarInitial(name) };
}

export type AgentAvatarForm =
  { kind: 'costume'; value: string } | { kind: 'mascot'; variant: MascotVariant } | { kind: 'photo'; url: string };

/** The AI's avatar: a costume, a mascot colour, an allowed photo (pink mascot if it fails), else the pink mascot. */
export function agentAvatarForm(value: string | null | undefined, policy?: MediaUrlPolicy): AgentAvatarForm {
  if (isCostumeValue(value)) return { kind: 'costume', value };
  const variant = agentMascotVariant(value);
  if (variant) return { kind: 'mascot', variant };
  if (isPhotoValue(value) && isAllowedMediaUrl(value, policy)) return { kind: 'photo', url: value };
  return { kind: 'mascot', variant: 'pink' };
}
