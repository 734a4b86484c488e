const DELETED = Symbol('deleted');
type Slot<V> = V | typeof DELETED;

/** Sizes at which a level is folded into the one below it; the last level is unbounded. */
const LEVEL_LIMITS = [32, 1024];

/**
 * An immutable map whose updates cost little whatever its size: a version is a few levels of maps, the small
 * top one copied on each update and folded into the next when it fills (a tiered merge). Thousands of cached
 * messages keep a version record each, and one incoming message must not copy them all.
 */
export class PersistentMap<V> {
  private constructor(private readonly levels: ReadonlyArray<ReadonlyMap<string, Slot<V>>>) {}

  static empty<V>(): PersistentMap<V> {
    return new PersistentMap<V>([new Map(), new Map(), new Map()]);
  }

  static from<V>(entries: Iterable<[string, V]>): PersistentMap<V> {
    return new PersistentMap<V>([new Map(), new Map(), new Map(entries)]);
  }

  get(key: string): V | undefined {
    for (const level of this.levels) {
      const value = level.get(key);
      if (value !== undefined) return value === DELETED ? undefined : value;
    }
    return undefined;
  }

  has(key: string): boolean {
    return this.get(key) !== undefined;
  }

  /** A new map with the changes applied (undefined deletes). */
  withChanges(changes: ReadonlyMap<string, V | undefined>): PersistentMap<V> {
    if (changes.size === 0) return this;
    const levels = [...this.levels];
    const top = new Map(levels[0]);
    for (const [key, value] of changes) top.set(key, value === undefined ? DELETED : value);
    levels[0] = top;
    for (let i = 0; i < LEVEL_LIMITS.length; i += 1) {
      if ((levels[i] as ReadonlyMap<string, Slot<V>>).size <= LEVEL_LIMITS[i]!) break;
      const below = new Map(levels[i + 1]);
      const last = i + 1 === levels.length - 1;
      for (const [key, value] of levels[i]!) {
        // the bottom level needs no deletion marks: nothing lies under it
        if (last && value === DELETED) below.delete(key);
        else below.set(key, value);
      }
      levels[i] = new Map();
      levels[i + 1] = below;
    }
    return new PersistentMap(levels);
  }

  *entries(): IterableIterator<[string, V]> {
    const seen = new Set<string>();
    for (const level of this.levels) {
      for (const [key, value] of level) {
        if (seen.has(key)) continue;
        seen.add(key);
        if (value !== DELETED) yield [key, value];
      }
    }
  }

  get size(): number {
    let count = 0;
    for (const _ of this.entries()) count += 1;
    return count;
  }
}
