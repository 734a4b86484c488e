import { defineConfig, loadEnv, type Plugin } from 'vite';
import react from '@vitejs/plugin-react';
import { mkdir, copyFile } from 'node:fs/promises';
import path from 'node:path';
import { readBuildSettings } from './src/app/composition/build-settings.ts';
import { ROUTE_FILES, routeFileToPageKey } from './src/app/route-table.ts';
import { trayPreviewPage } from './src/tray-preview/tray-preview-build.ts';

const outDir = 'dist-desktop/overseas/prod';

// Every route gets its own copy of the shell page so the shell's asset lookup finds a page on reload.
function routePages(): Plugin {
  return {
    name: 'lurq-route-pages',
    apply: 'build',
    async closeBundle() {
      const root = path.resolve(import.meta.dirname, outDir);
      for (const file of ROUTE_FILES) {
        const key = routeFileToPageKey(file);
        if (!key) continue;
        const target = path.join(root, key);
        await mkdir(path.dirname(target), { recursive: true });
        await copyFile(path.join(root, 'index.html'), target);
      }
    },
  };
}

// The Markdown parser and the link matcher only set up tables at load; marking them free of side effects keeps them
// out of the first load and in the chunks of the screens that draw message text.
const PURE_PACKAGES = /[\\/]node_modules[\\/](markdown-it|linkify-it|mdurl|uc\.micro|punycode\.js|entities)[\\/]/;

export default defineConfig(({ command, mode }) => {
  // A build for distribution without https/wss hosts stops here, before anything is written.
  if (command === 'build') readBuildSettings(loadEnv(mode, import.meta.dirname, 'VITE_'));
  return {
    plugins: [react(), routePages(), trayPreviewPage(path.resolve(import.meta.dirname, outDir))],
    // The first-load budget is 1.5 MB of script; warn only past it.
    build: {
      outDir,
      emptyOutDir: true,
      assetsDir: 'assets',
      // A build to profile (bench/startup/js-profile-report.mjs) keeps its source maps beside the scripts.
      sourcemap: process.env.LURQ_SOURCE_MAPS === '1' ? 'hidden' : false,
      chunkSizeWarningLimit: 1536,
      // The generated art stays in files of its own rather than inflating the script as data URLs.
      assetsInlineLimit: (file: string) => (file.includes('/assets/art/') ? false : undefined),
      rollupOptions: {
        treeshake: { moduleSideEffects: (id: string) => !PURE_PACKAGES.test(id) },
        // The script engine keeps a source of one-byte characters in its narrow form; a single character beyond
        // Latin-1 anywhere (the catalogues' texts) makes it read the whole first script as two-byte characters, which
        // parses slower. Escaped, every script stays in the narrow form.
        output: { charset: 'ascii' },
      },
    },
  };
});
