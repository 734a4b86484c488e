import { describe, expect, it } from 'vitest';
import {
  createMiniAppCatalog,
  MINI_APP_CATALOG_FRESH_MS,
  MINI_APP_CATALOG_TRUST_MS,
  miniAppName,
  type MiniAppCatalogItem,
} from './mini-app-catalog.ts';

const names = { 'zh-CN': '塔罗', 'en-US': 'Tarot', 'ko-KR': '' };

describe('mini-app names', () => {
  it.each([
    ['the exact locale', names, 'zh-CN', '塔罗'],
    ['English for Chinese when Chinese is missing', { 'en-US': 'Tarot', 'ja-JP': 'タロット' }, 'zh-CN', 'Tarot'],
    ['Chinese for the others when theirs is empty', names, 'ko-KR', '塔罗'],
    ['any name when neither is there', { 'ja-JP': 'タロット' }, 'en-US', 'タロット'],
    ['a plain text as it is', 'Tarot', 'ko-KR', 'Tarot'],
    ['nothing when every name is blank', { 'en-US': ' ' }, 'en-US', null],
  ])('%s', (_case, name, locale, expected) => {
    expect(miniAppName(name, locale)).toBe(expected);
  });
});

describe('the mini-app catalogue', () => {
  const item = (appKey: string): MiniAppCatalogItem => ({ appKey, kind: 'tool', name: appKey, protocol: 4 });

  function setup() {
    let now = 0;
    const loads: { scope: unknown; resolve(items: MiniAppCatalogItem[]): void }[] = [];
    const catalog = createMiniAppCatalog({
      load: (scope) => new Promise((resolve) => loads.push({ scope, resolve })),
      now: () => now,
    });
    return { catalog, loads, advance: (ms: number) => (now += ms) };
  }

  it('reads once per scope, serves the answer while fresh and keeps it for display up to a day', async () => {
    const { catalog, loads, advance } = setup();
    const scope = { conversationId: 'conv-1' };
    const first = catalog.list(scope);
    void catalog.list(scope);
    expect(loads).toHaveLength(1);
    loads[0]!.resolve([item('tarot')]);
    expect(await first).toEqual([item('tarot')]);

    advance(MINI_APP_CATALOG_FRESH_MS);
    await catalog.list(scope);
    expect(loads).toHaveLength(1);
    advance(1);
    expect(catalog.peek(scope)).toBeNull();
    expect(catalog.peekStale(scope)).toEqual([item('tarot')]);
    void catalog.list(scope);
    expect(loads).toHaveLength(2);
    advance(MINI_APP_CATALOG_TRUST_MS);
    expect(catalog.peekStale(scope)).toBeNull();
    // the general catalogue is a scope of its own
    void catalog.list(null);
    expect(loads.at(-1)!.scope).toBeNull();
  });

  it('drops an answer asked for before an invalidation', async () => {
    const { catalog, loads } = setup();
    const scope = { conversationId: 'conv-1' };
    const old = catalog.list(scope);
    catalog.invalidate(scope);
    loads[0]!.resolve([item('old')]);
    await old;
    expect(catalog.peek(scope)).toBeNull();
  });
});
