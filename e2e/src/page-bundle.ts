// Code that must run inside the shell's web view (canvas, image decoding) is bundled here from a page entry
// into one script, then run in the page through WebDriver.
import path from 'node:path';
import { build } from 'vite';
import type { Session } from './webdriver.ts';

const bundles = new Map<string, Promise<string>>();

/** Bundles `entry` (a file of e2e/pages or bench) into one script that sets `globalThis[name]`. */
export function bundlePage(entry: string, name: string): Promise<string> {
  const key = `${entry}|${name}`;
  let bundle = bundles.get(key);
  if (!bundle) {
    bundle = (async () => {
      const output = await build({
        configFile: false,
        logLevel: 'silent',
        root: path.dirname(entry),
        build: {
          write: false,
          minify: false,
          lib: { entry, formats: ['iife'], name, fileName: () => 'page.js' },
        },
      });
      const results = Array.isArray(output) ? output : [output];
      for (const result of results) {
        if (!('output' in result)) continue;
        const chunk = result.output.find((item) => item.type === 'chunk');
        if (chunk && 'code' in chunk) return chunk.code;
      }
      throw new Error(`bundling ${entry} produced no script`);
    })();
    bundles.set(key, bundle);
  }
  return bundle;
}

/** Loads a bundle into the page once and calls `globalThis[name][method](...args)`, awaiting its promise. */
export async function callInPage<T>(
  session: Session,
  bundle: string,
  name: string,
  method: string,
  args: unknown[] = [],
): Promise<T> {
  const script = `
    const done = arguments[arguments.length - 1];
    try {
      if (!globalThis[${JSON.stringify(name)}]) { (0, eval)(arguments[0]); }
      Promise.resolve(globalThis[${JSON.stringify(name)}][${JSON.stringify(method)}](...arguments[1]))
        .then((value) => done({ ok: true, value }), (error) => done({ ok: false, error: String(error && error.stack || error) }));
    } catch (error) {
      done({ ok: false, error: String(error && error.stack || error) });
    }`;
  const answer = await session.executeAsync<{ ok: boolean; value?: T; error?: string }>(script, [bundle, args]);
  if (!answer.ok) throw new Error(`in page: ${answer.error}`);
  return answer.value as T;
}
