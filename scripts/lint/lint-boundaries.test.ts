import path from 'node:path';
import { ESLint } from 'eslint';
import { describe, expect, it } from 'vitest';
import { createLintConfig } from './lint-config.js';

const fixtureRoot = path.join(import.meta.dirname, 'fixtures/boundaries');

async function findings(file: string): Promise<string[]> {
  const eslint = new ESLint({
    cwd: fixtureRoot,
    overrideConfigFile: true,
    overrideConfig: createLintConfig(fixtureRoot),
  });
  const [result] = await eslint.lintFiles([path.join(fixtureRoot, file)]);
  return (result?.messages ?? []).map((m) => `${m.line} ${m.ruleId}`);
}

describe('import boundaries', () => {
  it.each([
    // a feature reaching another feature and the app outside its feature API; itself, ui and the API are fine
    ['app/src/features/alpha/alpha-screen.ts', ['1 import-x/no-restricted-paths', '5 import-x/no-restricted-paths']],
    ['app/src/ui/shared-value.ts', ['1 import-x/no-restricted-paths']],
    // the app composes features
    ['app/src/app/layout/layout-value.ts', []],
    [
      'packages/core/src/core-value.ts',
      ['1 no-restricted-imports', '2 no-restricted-imports', '3 import-x/no-restricted-paths'],
    ],
  ])('%s', async (file, expected) => {
    expect(await findings(file)).toEqual(expected);
  });
});
