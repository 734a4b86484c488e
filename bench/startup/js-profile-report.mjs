// Where a start's script time goes, from the samples interactive-bench.mjs --js-profile wrote: for each step of the
// start (navigation to entry script ready, to session restored, to token refreshed, to interactive) the number of
// samples, the files and packages they were in, and the application's own functions that held them (inclusive:
// a sample counts for every such function on its stack).
// Usage: node bench/startup/js-profile-report.mjs FILE... [--assets DIR] [--top N]
// --assets: the web build's assets folder; with the build's source maps beside its scripts (a build made with
// LURQ_SOURCE_MAPS=1) frames are named by source file and function, else by script and minified name.
// Samples are taken about once a millisecond while the page's main thread runs script; the engine's own work with
// no script frame (parsing the entry, say) shows under its native name.
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';

const files = [];
let assets = null;
let top = 15;
for (let i = 2; i < process.argv.length; ++i) {
  const arg = process.argv[i];
  if (arg === '--assets') assets = path.resolve(process.argv[++i]);
  else if (arg === '--top') top = Number(process.argv[++i]);
  else files.push(arg);
}
if (!files.length) throw new Error('usage: js-profile-report.mjs FILE... [--assets DIR] [--top N]');

const BASE64 = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';

/** A source map's lookup: generated line and column (both 1-based, as the engine reports them) to source and name. */
function sourceMap(file) {
  const map = JSON.parse(readFileSync(file, 'utf8'));
  const lines = [];
  const state = [0, 0, 0, 0];
  for (const line of map.mappings.split(';')) {
    const segments = [];
    let column = 0;
    for (const text of line.split(',')) {
      if (!text) continue;
      const values = [];
      let value = 0;
      let shift = 0;
      for (const char of text) {
        const digit = BASE64.indexOf(char);
        value += (digit & 31) << shift;
        if (digit & 32) shift += 5;
        else {
          values.push(value & 1 ? -(value >>> 1) : value >>> 1);
          value = 0;
          shift = 0;
        }
      }
      column += values[0];
      if (values.length >= 4) {
        for (let k = 0; k < 3; ++k) state[k] += values[k + 1];
        if (values.length >= 5) state[3] += values[4];
        segments.push([column, state[0], values.length >= 5 ? state[3] : -1]);
      }
    }
    lines.push(segments);
  }
  return (line, column) => {
    // the last segment that starts at or before the column
    const segments = lines[line - 1] ?? [];
    let low = 0;
    let high = segments.length - 1;
    let found = null;
    while (low <= high) {
      const middle = (low + high) >> 1;
      if (segments[middle][0] <= column - 1) {
        found = segments[middle];
        low = middle + 1;
      } else high = middle - 1;
    }
    if (!found) return null;
    const source = (map.sources[found[1]] ?? '?').replace(/^(\.\.\/)+/, '').replace(/^.*node_modules\//, 'npm/');
    return { source, name: found[2] >= 0 ? map.names[found[2]] : '' };
  };
}

const maps = new Map();
function mapFor(script) {
  if (!assets) return null;
  if (!maps.has(script)) {
    const file = path.join(assets, `${script}.map`);
    maps.set(script, existsSync(file) ? sourceMap(file) : null);
  }
  return maps.get(script);
}

/** A frame as "file: function", the file a package name for third-party code. */
const described = new Map();
function describe(frame, urls) {
  const key = `${urls.get(frame.sourceID)}:${frame.line}:${frame.column}:${frame.name}`;
  if (!described.has(key)) described.set(key, describeFrame(frame, urls));
  return described.get(key);
}

function describeFrame(frame, urls) {
  const url = urls.get(frame.sourceID) ?? '';
  const script = /\/assets\/([^/]+\.js)$/.exec(url)?.[1];
  // the engine's own functions and those it reports without a position
  if (!script || frame.line > 1e9) return { file: `(engine) ${frame.name || '?'}`, fn: frame.name || '?', own: false };
  const found = mapFor(script)?.(frame.line, frame.column);
  if (!found) return { file: script, fn: frame.name || '(anonymous)', own: true };
  const pkg = /^npm\/(@[^/]+\/[^/]+|[^/]+)/.exec(found.source)?.[0];
  return { file: pkg ?? found.source, fn: found.name || frame.name || '(anonymous)', own: !pkg };
}

const STEPS = [
  ['navigation', 'app_script_ready'],
  ['app_script_ready', 'app_session_restored'],
  ['app_session_restored', 'app_token_refreshed'],
  ['app_token_refreshed', 'app_interactive_ready'],
];

const windows = STEPS.map(([from, to]) => ({
  name: `${from} -> ${to}`,
  samples: 0,
  spans: [],
  self: new Map(),
  inclusive: new Map(),
}));
const add = (counts, key) => counts.set(key, (counts.get(key) ?? 0) + 1);

for (const file of files) {
  const run = JSON.parse(readFileSync(file, 'utf8'));
  const urls = new Map(run.samples.sources.map((source) => [source.sourceID, source.url ?? source.sourceURL ?? '']));
  const marks = { navigation: 0, ...run.marks };
  STEPS.forEach(([from, to], index) => windows[index].spans.push(marks[to] - marks[from]));
  let placed = 0;
  for (const trace of run.samples.traces) {
    const at = run.bootMs + trace.timestamp * 1000 - run.pageStartMs;
    const index = STEPS.findIndex(([from, to]) => at >= marks[from] && at < marks[to]);
    if (index < 0 || !trace.frames.length) continue;
    placed += 1;
    const window = windows[index];
    window.samples += 1;
    const frames = trace.frames.map((frame) => describe(frame, urls));
    add(window.self, frames[0].file);
    const own = frames.filter((frame) => frame.own);
    for (const key of new Set(own.map((frame) => `${frame.file}: ${frame.fn}`))) add(window.inclusive, key);
  }
  // The samples' clock is the monotonic one, which matches the boot instant only on a machine that never slept.
  if (!placed) console.warn(`${file}: no sample falls within the start; the clocks disagree`);
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const list = (counts) =>
  [...counts.entries()]
    .sort((a, b) => b[1] - a[1])
    .slice(0, top)
    .map(([key, count]) => `    ${String(count).padStart(5)}  ${key}`)
    .join('\n');
console.log(`${files.length} start(s); counts are samples summed over them`);
for (const window of windows) {
  console.log(`\n${window.name}: median ${median(window.spans).toFixed(0)} ms, ${window.samples} samples`);
  console.log(`  by file (the sampled frame's own):\n${list(window.self)}`);
  console.log(`  by application function (inclusive):\n${list(window.inclusive)}`);
}
