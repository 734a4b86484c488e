import { readdirSync, readFileSync, statSync } from 'node:fs';
import path from 'node:path';
import { describe, expect, it } from 'vitest';
import { checkCatalogues, findUsedKeys } from './catalogue-check.ts';
import { RESOURCES } from './translate.ts';

describe('findUsedKeys', () => {
  it('finds literal keys of every lookup form and ignores the rest', () => {
    const source = [
      't(\'login.title\'); tp("common.itemCount", n);',
      "translate(locale, 'a.b', {}); translatePlural(getLocale(), `c.d`, 2);",
      "<I18nText tKey=\"e.f\" /> format('x.y'); t(dynamicKey); t('plain'); setTimeout('g.h')",
      "const TABS = textKeys('tabs.a', 'tabs.b'); defineFeature({ textKeys: ['err.c', \"err.d\"] });",
    ].join('\n');
    expect(findUsedKeys(source)).toEqual(
      expect.arrayContaining([
        { key: 'login.title', plural: false },
        { key: 'common.itemCount', plural: true },
        { key: 'a.b', plural: false },
        { key: 'c.d', plural: true },
        { key: 'e.f', plural: false },
        { key: 'tabs.a', plural: false },
        { key: 'tabs.b', plural: false },
        { key: 'err.c', plural: false },
        { key: 'err.d', plural: false },
      ]),
    );
    expect(findUsedKeys(source)).toHaveLength(9);
  });
});

describe('checkCatalogues', () => {
  const base = { 'a.x': 'x', 'groupRecruit.t': 'r', 'n.c_one': '1', 'n.c_other': 'n' };

  it.each([
    ['consistent catalogues', {}, [], []],
    ['a used key missing from en-US', {}, [{ key: 'a.missing', plural: false }], ['missing in en-US: a.missing']],
    [
      'a plural used without its forms',
      {},
      [{ key: 'a.x', plural: true }],
      ['missing in en-US: a.x_one', 'missing in en-US: a.x_other'],
    ],
    [
      'an _one without _other',
      { zh: { 'q.z_one': 'z' } },
      [],
      ['zh-CN: q.z_one has no _other', 'zh-CN has q.z_one, which en-US lacks'],
    ],
    ['ko-KR lacking an ordinary key', { koDrop: 'a.x' }, [], ['ko-KR lacks a.x']],
    [
      'ko-KR carrying a cn-only key',
      { ko: { 'groupRecruit.t': 'r' } },
      [],
      ['ko-KR carries the cn-only key groupRecruit.t'],
    ],
  ])(
    '%s',
    (_name, change: { zh?: Record<string, string>; ko?: Record<string, string>; koDrop?: string }, used, expected) => {
      const { 'groupRecruit.t': _cnOnly, ...koBase } = base;
      const ko: Record<string, string> = { ...koBase, ...change.ko };
      if (change.koDrop) delete ko[change.koDrop];
      const problems = checkCatalogues({ 'en-US': base, 'zh-CN': { ...base, ...change.zh }, 'ko-KR': ko }, used);
      expect(problems).toEqual(expected);
    },
  );
});

const ROOT = path.resolve(import.meta.dirname, '../../../..');
const SOURCE_DIRS = ['app/src', 'packages'];

function sourceFiles(dir: string): string[] {
  const out: string[] = [];
  for (const name of readdirSync(dir)) {
    if (name === 'node_modules' || name.startsWith('.')) continue;
    const full = path.join(dir, name);
    if (statSync(full).isDirectory()) out.push(...sourceFiles(full));
    else if (/\.(ts|tsx)$/.test(name) && !/\.test\.(ts|tsx)$/.test(name)) out.push(full);
  }
  return out;
}

describe('the shipped catalogues', () => {
  it('cover every key the code uses and agree with each other', () => {
    const used = SOURCE_DIRS.flatMap((dir) => sourceFiles(path.join(ROOT, dir))).flatMap((file) =>
      findUsedKeys(readFileSync(file, 'utf8')).map((k) => ({ ...k, file: path.relative(ROOT, file) })),
    );
    expect(checkCatalogues(RESOURCES, used)).toEqual([]);
  });
});

describe('the catalogue files', () => {
  // Two branches adding one key merge without a conflict and leave it twice; JSON.parse keeps the last silently.
  it.each(['en-US', 'zh-CN', 'ko-KR'])('%s names each key once', (locale) => {
    const text = readFileSync(path.join(import.meta.dirname, 'catalogues', `${locale}.json`), 'utf8');
    const keys = [...text.matchAll(/^\s*"((?:[^"\\]|\\.)*)"\s*:/gm)].map((match) => match[1]);
    expect(keys.filter((key, index) => keys.indexOf(key) !== index)).toEqual([]);
  });
});
