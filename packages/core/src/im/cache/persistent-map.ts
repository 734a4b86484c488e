const DELETED = Symbol('deleted');
const COMPACT_AFTER = 256;

/**
 * An immutable map whose updates cost O(changes) amortised: each version shares one base map and carries a
 * small overlay, folded into a new base once it grows. Thousands of cached messages keep a version record
 * each, and one incoming message must not copy them all.
 */
export class PersistentMap<V> {
  private constructor(
    private readonly base: ReadonlyMap<string, V>,
    private readonly overlay: ReadonlyMap<string, V | typeof DELETED>,
  ) {}

  static empty<V>(): PersistentMap<V> {
    return new PersistentMap<V>(new Map(), new Map());
  }

  static from<V>(entries: Iterable<[string, V]>): PersistentMap<V> {
    return new PersistentMap<V>(new Map(entries), new Map());
  }

  get(key: string): V | undefined {
    const own = this.overlay.get(key);
    if (own === DELETED) return undefined;
    return own !== undefined ? own : this.base.get(key);
  }

  has(key: string): boolean {
    return this.get(key) !== undefined;
  }

  /** A new map with the changes applied (undefined deletes). */
  withChanges(changes: ReadonlyMap<string, V | undefined>): PersistentMap<V> {
    if (changes.size === 0) return this;
    const overlay = new Map(this.overlay);
    for (const [key, value] of changes) overlay.set(key, value === undefined ? DELETED : value);
    if (overlay.size <= COMPACT_AFTER) return new PersistentMap(this.base, overlay);
    const base = new Map(this.base);
    for (const [key, value] of overlay) {
      if (value === DELETED) base.delete(key);
      else base.set(key, value);
    }
    return new PersistentMap(base, new Map());
  }

  *entries(): IterableIterator<[string, V]> {
    for (const [key, value] of this.overlay) if (value !== DELETED) yield [key, value];
    for (const [key, value] of this.base) if (!this.overlay.has(key)) yield [key, value];
  }

  get size(): number {
    let count = 0;
    for (const _ of this.entries()) count += 1;
    return count;
  }
}
