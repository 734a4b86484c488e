/** The page's key-value storage behind an async text interface; every failure reads as absent data. */
export interface KvStorage {
  getItem(key: string): Promise<string | null>;
  setItem(key: string, value: string): Promise<void>;
  removeItem(key: string): Promise<void>;
}

function local(): Storage | null {
  try {
    return typeof window !== 'undefined' ? window.localStorage : null;
  } catch {
    return null;
  }
}

export const kvStorage: KvStorage = {
  async getItem(key) {
    try {
      return local()?.getItem(key) ?? null;
    } catch {
      return null;
    }
  },
  async setItem(key, value) {
    const store = local();
    if (!store) throw new Error('storage unavailable');
    store.setItem(key, value);
  },
  async removeItem(key) {
    try {
      local()?.removeItem(key);
    } catch {
      // absent either way
    }
  },
};
