import { slotOfPart, type AvatarPairKey, type MascotVariant, type PixelMotionId, type PixelSkinId } from '@lurq/core';
import { COSTUME_BOUNDS, type CostumePartBox } from '../../assets/art/costume-bounds.generated';
import { COSTUME_PART_IMAGES } from '../../assets/art/costume.generated';
import { AVATAR_FRAME_IMAGES } from '../../assets/art/frames.generated';
import { AGENT_MASCOT_IMAGES, BIG_OCTOPUS_IMAGE, GUIDE_MASCOT_IMAGES } from '../../assets/art/mascot.generated';
import { AVATAR_PAIR_IMAGES } from '../../assets/art/pairs.generated';
import { PLAN_SKILL_ICONS } from '../../assets/art/skills.generated';
import { PIXEL_MOTION_BODIES, PIXEL_MOTION_EFFECTS, PIXEL_SKIN_STILLS } from '../../assets/art/pixel.generated';

/** `COSTUME_PARTS`: part id -> its 600 x 700 picture; null for an id the catalogue does not know. */
export function costumePartImage(partId: string): string | null {
  if (!slotOfPart(partId)) return null;
  return (COSTUME_PART_IMAGES as Record<string, string>)[partId] ?? null;
}

/** The box of a part's visible pixels within the 600 x 700 canvas, measured from the picture. */
export function costumePartBox(partId: string): CostumePartBox | null {
  return (COSTUME_BOUNDS as Record<string, CostumePartBox>)[partId] ?? null;
}

export function mascotImage(variant: MascotVariant): string {
  return AGENT_MASCOT_IMAGES[variant];
}

export function pairSideImage(key: AvatarPairKey): string {
  const pair = AVATAR_PAIR_IMAGES[key.pair - 1]!;
  return key.side === 1 ? pair.side1 : pair.side2;
}

export function pairCoverImage(pair: number): string | null {
  return AVATAR_PAIR_IMAGES[pair - 1]?.cover ?? null;
}

export function frameImage(frameId: string): string | null {
  return (AVATAR_FRAME_IMAGES as Record<string, string>)[frameId] ?? null;
}

export function pixelStillImage(skin: PixelSkinId): string {
  return PIXEL_SKIN_STILLS[skin];
}

export function pixelMotionImages(skin: PixelSkinId, motion: PixelMotionId): { body: string; effects: string | null } {
  const effects = (PIXEL_MOTION_EFFECTS[skin] as Partial<Record<PixelMotionId, string>>)[motion] ?? null;
  return { body: PIXEL_MOTION_BODIES[skin][motion], effects };
}

/** The Viz Uderpus conversation's picture (drawn for a round crop). */
export const bigOctopusImage = BIG_OCTOPUS_IMAGE;

/** The guidance mascot: its usual picture, and the one with the check mark for "confirm". */
export function guideMascotImage(mode: 'idea' | 'confirm'): string {
  return GUIDE_MASCOT_IMAGES[mode];
}

/** A plan skill's icon; null for an id the plan skills do not know (callers show the octopus instead). */
export function planSkillIcon(skillId: string): string | null {
  return (PLAN_SKILL_ICONS as Record<string, string>)[skillId] ?? null;
}
