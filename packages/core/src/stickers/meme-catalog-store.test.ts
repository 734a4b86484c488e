import type { MemeGroup } from '@lurq/schemas';
import { describe, expect, it, vi } from 'vitest';
import { createKeyValueStorage, createMemoryStorage } from '../storage/key-value-storage.ts';
import { builtinMemeFile, memeBaseUrl } from './meme-catalog.ts';
import { createMemeCatalogStore, MEME_CATALOG_STORAGE_KEY } from './meme-catalog-store.ts';

const remoteGroup = (id: number, memes: number[]): MemeGroup => ({
  id,
  name: `group-${id}`,
  iconUrl: `https://cdn.test/icons/${id}.png`,
  memes: memes.map((m) => ({ id: m, filename: `${m}.png`, url: `https://cdn.test/m/${m}.png` })),
});

function setup(cached: string | null, answer: () => Promise<MemeGroup[]>) {
  const memory = createMemoryStorage();
  if (cached !== null) memory.setItem(MEME_CATALOG_STORAGE_KEY, cached);
  const storage = createKeyValueStorage(() => memory);
  const prefetch = vi.fn();
  const fetchDefaults = vi.fn(answer);
  const store = createMemeCatalogStore({ storage, fetchDefaults, prefetch });
  return { store, memory, prefetch, fetchDefaults };
}

const names = (groups: readonly MemeGroup[]) => groups.map((g) => g.name);

describe('the preset sticker catalogue', () => {
  it.each<[string, string | null, () => Promise<MemeGroup[]>, string[]]>([
    ['no cache, server down: the built-in group', null, () => Promise.reject(new Error('offline')), ['default-3']],
    ['no cache, empty answer: the built-in group', null, () => Promise.resolve([]), ['default-3']],
    [
      'a cache that does not parse: the built-in group',
      '{"groups":',
      () => Promise.reject(new Error('x')),
      ['default-3'],
    ],
    ['an empty cached list: the built-in group', '[]', () => Promise.reject(new Error('x')), ['default-3']],
    [
      'a cached list, server down: the cached one',
      JSON.stringify([remoteGroup(9, [1])]),
      () => Promise.reject(new Error('x')),
      ['group-9'],
    ],
    [
      'a server list replaces the cached one',
      JSON.stringify([remoteGroup(9, [1])]),
      () => Promise.resolve([remoteGroup(5, [2])]),
      ['group-5'],
    ],
  ])('%s', async (_, cached, answer, expected) => {
    const { store } = setup(cached, answer);
    await store.getState().ensure();
    expect(names(store.getState().catalog)).toEqual(expected);
    expect(store.getState().remoteTried).toBe(true);
  });

  it('asks the server once, caches its list and warms only pictures that are not built in', async () => {
    const builtin = `${memeBaseUrl()}/default-3/16_high-five.png`;
    const first: MemeGroup = { ...remoteGroup(3, [7]), iconUrl: `${memeBaseUrl()}/groups/default-3.png` };
    first.memes.push({ id: 86, filename: '16_high-five.png', url: builtin });
    const { store, memory, prefetch, fetchDefaults } = setup(null, () => Promise.resolve([first, remoteGroup(5, [8])]));
    await Promise.all([store.getState().ensure(), store.getState().ensure()]);
    await store.getState().ensure();
    expect(fetchDefaults).toHaveBeenCalledTimes(1);
    expect(JSON.parse(memory.getItem(MEME_CATALOG_STORAGE_KEY) ?? 'null')).toHaveLength(2);
    expect(prefetch).toHaveBeenCalledWith(['https://cdn.test/icons/5.png', 'https://cdn.test/m/7.png']);
  });

  it.each([
    [`${memeBaseUrl()}/default-3/01_glowing-with-happiness.png`, '01_glowing-with-happiness.png'],
    [`${memeBaseUrl()}/default-3/01_glowing-with-happiness.png?v=2`, '01_glowing-with-happiness.png'],
    [`${memeBaseUrl()}/default-3/99_unknown.png`, null],
    [`${memeBaseUrl()}/other-4/01_glowing-with-happiness.png`, null],
    ['https://elsewhere.test/lurq/meme/default-3/01_glowing-with-happiness.png', null],
  ])('%s is built in as %s', (url, file) => {
    expect(builtinMemeFile(url)).toBe(file);
  });
});
