/** The value's type tag; a JSON object without it is not a costume. */
export const COSTUME_TYPE = 'octo';

export type CostumeSlotKey = 'body' | 'expression' | 'glasses' | 'mustache' | 'hat' | 'necklace' | 'held' | 'pet';

export interface CostumeSlot {
  key: CostumeSlotKey;
  /** Drawing order, 1 at the bottom. */
  z: number;
  optional: boolean;
  /** The part ids of the slot, in catalogue order. */
  itemIds: readonly string[];
}

const ids = (letter: string, count: number): readonly string[] =>
  Array.from({ length: count }, (_, index) => letter + String(index + 1).padStart(2, '0'));

/** Each part id starts with its slot's letter. */
export const COSTUME_SLOT_LETTERS: Readonly<Record<CostumeSlotKey, string>> = {
  body: 'c',
  expression: 'w',
  glasses: 'e',
  mustache: 'k',
  hat: 'h',
  necklace: 'a',
  held: 't',
  pet: 'p',
};

const slot = (key: CostumeSlotKey, z: number, count: number): CostumeSlot => ({
  key,
  z,
  optional: key !== 'body',
  itemIds: ids(COSTUME_SLOT_LETTERS[key], count),
});

/** The slots in tab and encoding order. */
export const COSTUME_SLOTS: readonly CostumeSlot[] = [
  slot('body', 1, 17),
  slot('expression', 3, 15),
  slot('glasses', 5, 12),
  slot('mustache', 4, 4),
  slot('hat', 8, 22),
  slot('necklace', 2, 7),
  slot('held', 6, 15),
  slot('pet', 7, 14),
];

/** Bottom to top. */
export const COSTUME_Z_ORDER: readonly CostumeSlotKey[] = [...COSTUME_SLOTS]
  .sort((a, b) => a.z - b.z)
  .map((entry) => entry.key);

/** Height over width of every part picture (600 x 700). */
export const CANVAS_RATIO = 7 / 6;

const slotByKey = new Map(COSTUME_SLOTS.map((entry) => [entry.key, entry]));
const knownIds = new Map(COSTUME_SLOTS.flatMap((entry) => entry.itemIds.map((id) => [id, entry.key] as const)));

export function costumeSlot(key: CostumeSlotKey): CostumeSlot {
  return slotByKey.get(key)!;
}

/** The slot a part id belongs to, or null for an unknown id. */
export function slotOfPart(partId: string): CostumeSlotKey | null {
  return knownIds.get(partId) ?? null;
}

/** Every part id, 106 in all. */
export const COSTUME_PART_IDS: readonly string[] = COSTUME_SLOTS.flatMap((entry) => entry.itemIds);

// A held prop and a pet that would overlap or clash in the drawing; a listed pair is never worn together.
const HELD_PET_CONFLICTS: Readonly<Record<string, readonly string[]>> = {
  t01: ['p04', 'p06', 'p07', 'p09', 'p12', 'p13'],
  t02: ['p04', 'p06', 'p07', 'p09', 'p12', 'p13'],
  t03: ['p09', 'p12', 'p13'],
  t04: ['p02', 'p04', 'p05', 'p06', 'p07', 'p09', 'p11', 'p12'],
  t05: ['p01', 'p08', 'p10', 'p14'],
  t06: ['p08', 'p14'],
  t07: ['p04', 'p05', 'p06', 'p07', 'p09', 'p12'],
  t08: ['p01', 'p02', 'p03', 'p10', 'p11'],
  t09: ['p01', 'p08', 'p14'],
  t10: ['p01', 'p08', 'p14'],
  t11: ['p01', 'p08', 'p14'],
  t12: ['p04', 'p06', 'p07', 'p09', 'p12', 'p13'],
  t13: ['p01', 'p08', 'p14'],
  t14: ['p01', 'p03', 'p08', 'p10', 'p14'],
  t15: ['p01', 'p08', 'p14'],
};

/** True only when both are set and the pair is listed. */
export function isHeldPetConflict(held: string | null | undefined, pet: string | null | undefined): boolean {
  if (!held || !pet) return false;
  return HELD_PET_CONFLICTS[held]?.includes(pet) ?? false;
}
