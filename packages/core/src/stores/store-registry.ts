/** Anything with a `reset()` that clears its memory: a zustand store (the action lives in its state) or a plain object. */
export type ResettableStore = { getState(): { reset(): void } } | { reset(): void };

/**
 * The stores that hold one account's data in memory. Every registered store is reset, in registration order,
 * when the signed-in account leaves (sign-out, another account), before the next account's data arrives.
 * `reset()` clears memory only: records a store persisted under an account's key stay there.
 */
export interface StoreRegistry {
  /** Registers the store and returns it, so creation and registration read as one line. */
  register<S extends ResettableStore>(name: string, store: S): S;
  /** Resets every store; one store's failure is logged and the others still reset. */
  resetAll(): void;
  names(): readonly string[];
  /** Each store's current state by name (plain objects for zustand stores), for inspection in local builds. */
  states(): Record<string, unknown>;
}

function resetOne(store: ResettableStore): void {
  if ('getState' in store) store.getState().reset();
  else store.reset();
}

export function createStoreRegistry(log: (message: string, error: unknown) => void = console.warn): StoreRegistry {
  const entries: { name: string; store: ResettableStore }[] = [];
  return {
    register(name, store) {
      if (entries.some((entry) => entry.name === name)) throw new Error(`store "${name}" registered twice`);
      entries.push({ name, store });
      return store;
    },
    resetAll() {
      for (const { name, store } of entries) {
        try {
          resetOne(store);
        } catch (error) {
          log(`[Stores] Reset of "${name}" failed`, error);
        }
      }
    },
    names: () => entries.map((entry) => entry.name),
    states: () =>
      Object.fromEntries(entries.map(({ name, store }) => [name, 'getState' in store ? store.getState() : store])),
  };
}
