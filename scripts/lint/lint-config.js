// @ts-check
// The repository's ESLint rules, built for a given root so that the boundary test can apply the very same rules
// to a fixture tree laid out like the repository.
import { readdirSync } from 'node:fs';
import path from 'node:path';
import js from '@eslint/js';
import { defineConfig } from 'eslint/config';
import tseslint from 'typescript-eslint';
import { importX } from 'eslint-plugin-import-x';
import { createTypeScriptImportResolver } from 'eslint-import-resolver-typescript';
import reactHooks from 'eslint-plugin-react-hooks';
import globals from 'globals';

/**
 * Folders directly under `dir`; none when it does not exist.
 * @param {string} dir
 */
function subfolders(dir) {
  try {
    return readdirSync(dir, { withFileTypes: true })
      .filter((entry) => entry.isDirectory())
      .map((entry) => entry.name);
  } catch {
    return [];
  }
}

/**
 * Import boundaries: a feature reaches only core, schemas, the shared views, the feature API of the app and
 * itself; shared views never reach features or the app; core and schemas never reach the app.
 * @param {string} root
 */
export function boundaryZones(root) {
  const features = subfolders(path.join(root, 'app/src/features'));
  return [
    ...features.map((feature) => ({
      target: `./app/src/features/${feature}`,
      from: './app/src/features',
      except: [`./${feature}`],
      message: 'A feature never imports another feature: move shared logic to packages/core, shared views to src/ui.',
    })),
    {
      target: './app/src/features',
      from: './app/src/app',
      except: ['./feature-api'],
      message: 'Features reach the app only through app/src/app/feature-api.',
    },
    {
      target: './app/src/ui',
      from: ['./app/src/app', './app/src/features'],
      message: 'Shared views never depend on the app or a feature.',
    },
    {
      target: ['./packages/core', './packages/schemas'],
      from: './app',
      message: 'The core packages never depend on the app.',
    },
    {
      target: './packages/schemas',
      from: './packages/core',
      message: 'The schemas never depend on core.',
    },
  ];
}

/** @param {string} root */
export function createLintConfig(root) {
  return defineConfig(
    {
      ignores: [
        '**/node_modules/**',
        'build/**',
        'app/dist-desktop/**',
        'bench/results/**',
        'e2e/artifacts/**',
        'scripts/lint/fixtures/**',
      ],
    },
    js.configs.recommended,
    tseslint.configs.recommended,
    {
      files: ['**/*.{ts,tsx,js,mjs}'],
      languageOptions: {
        ecmaVersion: 2023,
        sourceType: 'module',
        globals: { ...globals.browser, ...globals.node },
      },
      plugins: { 'import-x': importX },
      settings: {
        'import-x/resolver-next': [
          createTypeScriptImportResolver({
            noWarnOnMultipleProjects: true,
            project: ['packages/*/tsconfig.json', 'app/tsconfig.json', 'e2e/tsconfig.json'].map((p) =>
              path.join(root, p),
            ),
          }),
        ],
      },
      rules: {
        'import-x/no-restricted-paths': ['error', { basePath: root, zones: boundaryZones(root) }],
        'import-x/no-cycle': ['error', { ignoreExternal: true }],
        '@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_', varsIgnorePattern: '^_' }],
      },
    },
    { files: ['app/**/*.{ts,tsx}'], ...reactHooks.configs.flat['recommended-latest'] },
    {
      files: ['packages/core/**/*.ts', 'packages/schemas/**/*.ts'],
      rules: {
        'no-restricted-imports': [
          'error',
          {
            paths: [{ name: 'zustand', message: 'Core stores use zustand/vanilla; React binds them in the app.' }],
            patterns: [{ regex: '^react(-dom|-router)?(/|$)', message: 'The core packages never import React.' }],
          },
        ],
      },
    },
  );
}
