import {
  COSTUME_SLOTS,
  COSTUME_SLOT_LETTERS,
  COSTUME_TYPE,
  slotOfPart,
  type CostumeSlotKey,
} from './costume-catalogue.ts';

export type OptionalCostumeSlot = Exclude<CostumeSlotKey, 'body'>;

/** A decoded costume: the body always, the other slots when worn. */
export type Costume = { body: string } & Partial<Record<OptionalCostumeSlot, string>>;

export interface DecodedCostume {
  costume: Costume;
  /** Slots whose value was present but not a part of that slot. */
  droppedSlots: CostumeSlotKey[];
}

const DEFAULT_BODY = 'c01';

export function defaultCostume(): Costume {
  return { body: DEFAULT_BODY, expression: 'w01' };
}

/** The value text: `type` first, then the worn slots in slot order, no spaces (texts are compared for equality). */
export function encodeCostume(costume: Costume): string {
  const out: Record<string, string> = { type: COSTUME_TYPE };
  for (const { key } of COSTUME_SLOTS) {
    const part = costume[key];
    if (typeof part === 'string' && part !== '') out[key] = part;
  }
  return JSON.stringify(out);
}

function isPartOf(key: CostumeSlotKey, value: string): boolean {
  return value.startsWith(COSTUME_SLOT_LETTERS[key]) && slotOfPart(value) === key;
}

export function decodeCostumeDetailed(value: unknown): DecodedCostume | null {
  // Only a text that starts with the brace: a leading space or any wrapping makes it some other avatar value.
  if (typeof value !== 'string' || !value.startsWith('{')) return null;
  let parsed: unknown;
  try {
    parsed = JSON.parse(value);
  } catch {
    return null;
  }
  if (typeof parsed !== 'object' || parsed === null || Array.isArray(parsed)) return null;
  const record = parsed as Record<string, unknown>;
  if (record.type !== COSTUME_TYPE) return null;
  const costume: Costume = { body: DEFAULT_BODY };
  const droppedSlots: CostumeSlotKey[] = [];
  for (const { key } of COSTUME_SLOTS) {
    const part = record[key];
    if (part === undefined || part === null || part === '') continue;
    if (typeof part === 'string' && isPartOf(key, part)) costume[key] = part;
    else droppedSlots.push(key);
  }
  return { costume, droppedSlots };
}

export function decodeCostume(value: unknown): Costume | null {
  return decodeCostumeDetailed(value)?.costume ?? null;
}

export function isCostumeValue(value: unknown): value is string {
  return decodeCostumeDetailed(value) !== null;
}

export function costumesEqual(a: Costume, b: Costume): boolean {
  return encodeCostume(a) === encodeCostume(b);
}

/** The same costume with another face, for a card's mood; anything that does not fit returns the value as it is. */
export function withExpression(value: string, expression: string): string {
  const costume = decodeCostume(value);
  if (!costume || !/^w\d\d$/.test(expression) || slotOfPart(expression) !== 'expression') return value;
  return encodeCostume({ ...costume, expression });
}

/** The costume with one slot set, or cleared (optional slots only). */
export function withPart(costume: Costume, key: CostumeSlotKey, part: string | null): Costume {
  if (key === 'body') return part ? { ...costume, body: part } : costume;
  const next: Costume = { ...costume };
  if (part) next[key] = part;
  else delete next[key];
  return next;
}
