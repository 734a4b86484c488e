// Build step of "/tray-preview.html": the page's script (types stripped) and the companion's face (drawn by the
// art generator) are inlined into the template, so the page needs nothing else from the asset table.
import { readFile, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { transformWithOxc, type Plugin } from 'vite';

export const SCRIPT_MARKER = '/* tray-preview-script */';
/** The global the shell's bridge script defines (BRIDGE_GLOBAL of the core package). */
export const BRIDGE_GLOBAL_NAME = '__LURQ__';

const sources = import.meta.dirname;

/** The page from its parts; fails when the script could end the inline script element early. */
export function composeTrayPreviewPage(template: string, script: string, picturePng: Uint8Array): string {
  const picture = `data:image/png;base64,${Buffer.from(picturePng).toString('base64')}`;
  const start = `startTrayPreviewPage(window, ${JSON.stringify(BRIDGE_GLOBAL_NAME)}, ${JSON.stringify(picture)});`;
  const inline = `${script}\n${start}`;
  if (/<\/script|<!--/i.test(inline)) {
    throw new Error('the tray preview script cannot be inlined: it contains "</script" or "<!--"');
  }
  if (!template.includes(SCRIPT_MARKER)) {
    throw new Error(`the tray preview template lacks ${SCRIPT_MARKER}`);
  }
  return template.replace(SCRIPT_MARKER, () => inline);
}

export async function buildTrayPreviewPage(): Promise<string> {
  const [template, source, picture] = await Promise.all([
    readFile(path.join(sources, 'tray-preview.html'), 'utf8'),
    readFile(path.join(sources, 'tray-preview-page.ts'), 'utf8'),
    readFile(path.join(sources, '..', 'assets', 'art', 'mascot', 'tray-face.png')),
  ]);
  const script = await transformWithOxc(source, 'tray-preview-page.ts', { lang: 'ts' });
  return composeTrayPreviewPage(template, script.code, picture);
}

/** Writes "tray-preview.html" into the web build's output folder. */
export function trayPreviewPage(outDir: string): Plugin {
  return {
    name: 'lurq-tray-preview-page',
    apply: 'build',
    async closeBundle() {
      await writeFile(path.join(outDir, 'tray-preview.html'), await buildTrayPreviewPage());
    },
  };
}
