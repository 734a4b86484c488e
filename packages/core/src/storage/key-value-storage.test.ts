import { describe, expect, it } from 'vitest';
import { z } from 'zod';
import { createKeyValueStorage, createMemoryStorage, readStoredJson } from './key-value-storage.ts';

const throwing = {
  getItem: () => {
    throw new Error('SecurityError');
  },
  setItem: () => {
    throw new Error('QuotaExceededError');
  },
  removeItem: () => {
    throw new Error('SecurityError');
  },
};

describe('key-value storage', () => {
  it.each([
    ['a backend that throws', () => throwing],
    ['no backend at all', () => null],
    [
      'a backend that cannot even be reached',
      () => {
        throw new Error('denied');
      },
    ],
  ])('reads %s as absent and never rejects', async (_name, backend) => {
    const storage = createKeyValueStorage(backend);
    await expect(storage.setItem('k', 'v')).resolves.toBeUndefined();
    await expect(storage.removeItem('k')).resolves.toBeUndefined();
    await expect(storage.getItem('k')).resolves.toBeNull();
  });

  it.each([
    ['{"n":1}', { n: 1 }],
    ['{"n":"1"}', null],
    ['not json', null],
    [undefined, null],
  ])('reads stored JSON %s', async (text, expected) => {
    const memory = createMemoryStorage(text === undefined ? {} : { k: text });
    const storage = createKeyValueStorage(() => memory);
    await expect(readStoredJson(storage, 'k', z.object({ n: z.number() }))).resolves.toEqual(expected);
  });
});
