import { createKeyValueStorage, pageLocalStorage, type KeyValueStorage } from './key-value-storage.ts';

let appStorage: KeyValueStorage = createKeyValueStorage(pageLocalStorage);

/** The application's key-value storage (the page's local storage unless the app or a test says otherwise). */
export function getAppStorage(): KeyValueStorage {
  return appStorage;
}

export function configureAppStorage(storage: KeyValueStorage): void {
  appStorage = storage;
}
