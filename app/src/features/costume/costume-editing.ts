import { isHeldPetConflict, withPart, type Costume, type CostumeSlotKey } from '@lurq/core';

export type CostumeEditorTarget = 'ai' | 'me' | 'profile';

/** "me" and "profile" as given; anything else edits the island's octopus. */
export function parseCostumeTarget(value: string | null | undefined): CostumeEditorTarget {
  return value === 'me' || value === 'profile' ? value : 'ai';
}

/**
 * Wears a part (or takes the slot off with null; the body is never taken off). A held prop that clashes with
 * the worn pet takes the pet off, and a pet that clashes with the worn prop takes the prop off.
 */
export function chooseCostumePart(costume: Costume, slot: CostumeSlotKey, part: string | null): Costume {
  if (slot === 'body' && !part) return costume;
  const next = withPart(costume, slot, part);
  if (slot === 'held' && isHeldPetConflict(next.held, next.pet)) return withPart(next, 'pet', null);
  if (slot === 'pet' && isHeldPetConflict(next.held, next.pet)) return withPart(next, 'held', null);
  return next;
}

/** Whether a part would clash with what is worn now (drawn faded, still choosable). */
export function clashesWithWorn(costume: Costume, slot: CostumeSlotKey, part: string): boolean {
  if (slot === 'held') return isHeldPetConflict(part, costume.pet);
  if (slot === 'pet') return isHeldPetConflict(costume.held, part);
  return false;
}

/** Grid cells per row are fixed at five; the cell size follows the measured width. */
export function costumeCellSize(width: number): number {
  return Math.max(24, Math.floor((width - 32) / 5));
}
