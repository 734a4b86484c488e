import { describe, expect, it } from 'vitest';
import { createKeyValueStorage, createMemoryStorage } from '../storage/key-value-storage.ts';
import { createCustomMemeStore, customMemeStorageKey, type CustomMemeScope } from './custom-meme-store.ts';

const meme = (id: number) => ({ id, filename: `${id}.webp`, url: `https://cdn.test/${id}.webp` });

function setup(initial: Record<string, string> = {}) {
  const memory = createMemoryStorage(initial);
  let scope: CustomMemeScope | null = { environment: 'prod', userNo: '100001' };
  const store = createCustomMemeStore({ storage: createKeyValueStorage(() => memory), scope: () => scope });
  return { store, memory, switchTo: (next: CustomMemeScope | null) => (scope = next) };
}

const ids = (store: ReturnType<typeof setup>['store']) => store.getState().memes.map((m) => m.id);

describe('the custom sticker list', () => {
  it('deletes a stored list that does not parse and starts empty', async () => {
    const key = customMemeStorageKey({ environment: 'prod', userNo: '100001' });
    const { store, memory } = setup({ [key]: '[{"id":"not a number"}]' });
    expect(await store.getState().load()).toEqual([]);
    expect(memory.getItem(key)).toBeNull();
  });

  it('puts inserts first, tells a duplicate, moves and removes, and keeps each user apart', async () => {
    const { store, memory, switchTo } = setup();
    await store.getState().load();
    expect(await store.getState().insert(meme(1))).toBe(true);
    expect(await store.getState().insert(meme(2))).toBe(true);
    expect(await store.getState().insert(meme(1))).toBe(false);
    expect(ids(store)).toEqual([1, 2]);
    await store.getState().moveToFront(2);
    expect(ids(store)).toEqual([2, 1]);
    await store.getState().remove(1);
    expect(ids(store)).toEqual([2]);
    expect(JSON.parse(memory.getItem(customMemeStorageKey({ environment: 'prod', userNo: '100001' }))!)).toEqual([
      meme(2),
    ]);

    switchTo({ environment: 'prod', userNo: '100002' });
    expect(await store.getState().load()).toEqual([]);
    switchTo({ environment: 'dev', userNo: '100001' });
    expect(await store.getState().load()).toEqual([]);
    switchTo({ environment: 'prod', userNo: '100001' });
    expect((await store.getState().load()).map((m) => m.id)).toEqual([2]);
  });
});
