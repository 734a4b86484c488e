import type { KeyValueStorage } from '@lurq/core';
import { createContext, useContext } from 'react';

/** The page's one key-value storage (the composition root's), for the kit's own device-wide preferences. */
export const KeyValueStorageContext = createContext<KeyValueStorage | null>(null);

export function useKeyValueStorage(): KeyValueStorage {
  const storage = useContext(KeyValueStorageContext);
  if (!storage) throw new Error('useKeyValueStorage must be used within <AppProvider />');
  return storage;
}
