/** A path into the card data ("data.a.b") or into the current list item ("@.a"). */
const PATH = /^(?:data|@)(?:\.[A-Za-z_][A-Za-z0-9_]*)+$/;

export const ABSENT: unique symbol = Symbol('absent');
export type Resolved = unknown | typeof ABSENT;

export function isCardPath(value: unknown): value is string {
  return typeof value === 'string' && PATH.test(value);
}

/** A reference is an object holding exactly one field, `$`, with a valid path. */
export function isReference(value: unknown): value is { $: string } {
  if (!isPlainObject(value)) return false;
  const keys = Object.keys(value);
  return keys.length === 1 && keys[0] === '$' && isCardPath(value.$);
}

/** Anything that looks like a reference attempt (an object with `$`), valid or not. */
export function looksLikeReference(value: unknown): boolean {
  return isPlainObject(value) && Object.prototype.hasOwnProperty.call(value, '$');
}

export function isPlainObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

export interface Scope {
  data: Record<string, unknown>;
  /** The list item in scope; ABSENT outside lists. */
  item: Resolved;
}

/** Follows a path; a segment that is not an own field of an object yields ABSENT. */
export function readPath(path: string, scope: Scope): Resolved {
  const [head, ...segments] = path.split('.');
  let current: Resolved = head === 'data' ? scope.data : scope.item;
  for (const segment of segments) {
    if (!isPlainObject(current) || !Object.prototype.hasOwnProperty.call(current, segment)) return ABSENT;
    current = current[segment];
  }
  return current;
}

/** A literal stands for itself; a reference is read from the scope. */
export function readValue(value: unknown, scope: Scope): Resolved {
  if (value === undefined) return ABSENT;
  return isReference(value) ? readPath(value.$, scope) : value;
}

/** More than 1000 UTF-16 units or 500 code points. */
export function exceedsTextLimit(text: string): boolean {
  if (text.length > 1000) return true;
  let points = 0;
  for (const _ of text) {
    points += 1;
    if (points > 500) return true;
  }
  return false;
}
