// Uncompressed script and style the shell page loads before its first screen, read from the web build.
// First load: the page's own script and style tags and everything their scripts import statically. The first
// screen adds the lazily loaded screen chunk of each landing (and its own static imports).
// Usage: node bench/web/first-load-size.mjs [--dist DIR] [--budget-mb 1.5]
import { readFileSync, statSync } from 'node:fs';
import path from 'node:path';

const root = path.resolve(import.meta.dirname, '../..');
const options = { dist: path.join(root, 'app/dist-desktop/overseas/prod'), budgetMb: 1.5 };
for (let i = 2; i < process.argv.length; i += 2) {
  const [flag, value] = [process.argv[i], process.argv[i + 1]];
  if (flag === '--dist') options.dist = path.resolve(value);
  else if (flag === '--budget-mb') options.budgetMb = Number(value);
  else throw new Error(`unknown option ${flag}`);
}

// The first screen of each kind of user, by the name of its lazily loaded chunk.
const LANDINGS = { 'signed out (/login)': 'login-route', 'signed in (main tabs)': 'main-tabs-layout' };

const html = readFileSync(path.join(options.dist, 'index.html'), 'utf8');
const fromPage = [...html.matchAll(/<(?:script|link)\b[^>]*\b(?:src|href)="\/?([^"]+\.(?:js|css))"/g)].map((m) => m[1]);
if (!fromPage.some((file) => file.endsWith('.js'))) throw new Error(`no entry script in ${options.dist}/index.html`);

const sizeOf = (file) => statSync(path.join(options.dist, file)).size;

/** The file and every script or style it pulls in before running (static imports, not `import()`). */
function closure(files) {
  const seen = new Set();
  const stack = [...files];
  while (stack.length) {
    const file = stack.pop();
    if (seen.has(file)) continue;
    seen.add(file);
    if (!file.endsWith('.js')) continue;
    const code = readFileSync(path.join(options.dist, file), 'utf8');
    // Static imports only: `import ... from "./x.js"` and `import "./x.js"`, never `import("./x.js")`.
    for (const match of code.matchAll(/(?:\bfrom\s*|\bimport\s*)["'`](\.{1,2}\/[^"'`]+\.(?:js|css))["'`]/g)) {
      stack.push(path.posix.normalize(path.posix.join(path.posix.dirname(file), match[1])));
    }
  }
  return seen;
}

function chunkNamed(prefix) {
  const entry = fromPage.find((f) => f.endsWith('.js'));
  const code = readFileSync(path.join(options.dist, entry), 'utf8');
  for (const match of code.matchAll(/\bimport\(\s*["'`](\.{1,2}\/[^"'`]+\.js)["'`]/g)) {
    const file = path.posix.normalize(path.posix.join(path.posix.dirname(entry), match[1]));
    if (path.posix.basename(file).startsWith(`${prefix}-`)) return file;
  }
  throw new Error(`the entry loads no chunk named ${prefix}-*.js`);
}

const kb = (bytes) => `${(bytes / 1024).toFixed(1)} KiB`;
function report(label, files) {
  const list = [...files];
  const script = list.filter((f) => f.endsWith('.js')).reduce((sum, f) => sum + sizeOf(f), 0);
  const style = list.filter((f) => f.endsWith('.css')).reduce((sum, f) => sum + sizeOf(f), 0);
  console.log(`${label}: script ${kb(script)}, style ${kb(style)}, total ${kb(script + style)} (${list.length} files)`);
  return script;
}

const first = closure(fromPage);
let worstScript = report('first load (entry)', first);
for (const [landing, prefix] of Object.entries(LANDINGS)) {
  const withScreen = closure([...first, chunkNamed(prefix)]);
  worstScript = Math.max(worstScript, report(`first load + first screen, ${landing}`, withScreen));
}
const budget = options.budgetMb * 1024 * 1024;
const verdict = worstScript <= budget ? 'within' : 'OVER';
console.log(
  `\nlargest first-load script ${(worstScript / 1048576).toFixed(3)} MiB of ${options.budgetMb} MiB: ${verdict} the target`,
);
process.exitCode = worstScript <= budget ? 0 : 1;
