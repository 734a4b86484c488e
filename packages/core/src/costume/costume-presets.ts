import { COSTUME_SLOTS, costumeSlot, isHeldPetConflict } from './costume-catalogue.ts';
import type { Costume } from './costume-value.ts';

export interface CostumePreset {
  /** Its name is the text "costume.preset." + id. */
  id: string;
  costume: Costume;
}

const preset = (id: string, costume: Costume): CostumePreset => ({ id, costume });

export const COSTUME_PRESETS: readonly CostumePreset[] = [
  preset('cupcake', { body: 'c01', expression: 'w13', hat: 'h19', held: 't01' }),
  preset('turtle', { body: 'c04', expression: 'w12', hat: 'h20', necklace: 'a06', held: 't02' }),
  preset('beret', { body: 'c06', expression: 'w07', glasses: 'e02', hat: 'h15', pet: 'p02' }),
  preset('scientist', { body: 'c14', expression: 'w07', glasses: 'e03', necklace: 'a07', held: 't09' }),
  preset('snorkel', { body: 'c05', expression: 'w08', glasses: 'e05', hat: 'h05', necklace: 'a01' }),
  preset('shutterbug', { body: 'c15', expression: 'w09', glasses: 'e10', hat: 'h04', necklace: 'a02', held: 't14' }),
  preset('catdad', { body: 'c16', expression: 'w10', mustache: 'k01', pet: 'p05' }),
  preset('captain', { body: 'c10', expression: 'w01', mustache: 'k02', hat: 'h03', necklace: 'a03', pet: 'p12' }),
  preset('princess', { body: 'c07', expression: 'w04', hat: 'h22', necklace: 'a05' }),
  preset('detective', { body: 'c11', expression: 'w10', glasses: 'e09', hat: 'h01', necklace: 'a04' }),
  preset('popstar', { body: 'c08', expression: 'w02', hat: 'h09', necklace: 'a07', held: 't13' }),
];

export type Random = () => number;

const pick = <T>(items: readonly T[], random: Random): T =>
  items[Math.min(items.length - 1, Math.floor(random() * items.length))]!;

/** A copy of one preset, chosen uniformly. */
export function randomPresetCostume(random: Random = Math.random): Costume {
  return { ...pick(COSTUME_PRESETS, random).costume };
}

/** The chance that each optional slot other than the face is worn in a random outfit. */
export const RANDOM_SLOT_CHANCE = 0.55;

/** A random outfit: body and face always; every other slot worn with a chance of 0.55; never a clashing prop and pet. */
export function randomCostume(random: Random = Math.random): Costume {
  const costume: Costume = {
    body: pick(costumeSlot('body').itemIds, random),
    expression: pick(costumeSlot('expression').itemIds, random),
  };
  for (const { key, itemIds } of COSTUME_SLOTS) {
    if (key === 'body' || key === 'expression') continue;
    if (random() < RANDOM_SLOT_CHANCE) costume[key] = pick(itemIds, random);
  }
  if (isHeldPetConflict(costume.held, costume.pet)) {
    const pets = costumeSlot('pet').itemIds.filter((pet) => !isHeldPetConflict(costume.held, pet));
    if (pets.length > 0) costume.pet = pick(pets, random);
    else delete costume.pet;
  }
  return costume;
}
