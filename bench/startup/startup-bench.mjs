// Cold start and peak memory of the shell beside the WebKitGTK floor program, run alternately in one go.
// Start: process start to the page's load-finished. Memory: the peak summed RSS of the process and all its
// descendants (the web and network processes) until a settle time after load-finished.
// Usage: node bench/startup/startup-bench.mjs [--runs N] [--shell PATH] [--floor PATH] [--settle-ms MS]
import { spawn } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

const root = path.resolve(import.meta.dirname, '../..');
const options = {
  runs: 5,
  shell: path.join(root, 'build/shell/lurq'),
  floor: path.join(root, 'build/bench/startup/webkit_floor'),
  settleMs: 1500,
};
for (let i = 2; i < process.argv.length; i += 2) {
  const [flag, value] = [process.argv[i], process.argv[i + 1]];
  if (flag === '--runs') options.runs = Number(value);
  else if (flag === '--shell') options.shell = value;
  else if (flag === '--floor') options.floor = value;
  else if (flag === '--settle-ms') options.settleMs = Number(value);
  else throw new Error(`unknown option ${flag}`);
}

const pageSize = 4096;

function children() {
  const byParent = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!byParent.has(parent)) byParent.set(parent, []);
      byParent.get(parent).push(Number(entry));
    } catch {
      // The process ended while we looked.
    }
  }
  return byParent;
}

function treeRssBytes(pid) {
  const byParent = children();
  let total = 0;
  const stack = [pid];
  while (stack.length) {
    const current = stack.pop();
    try {
      total += Number(readFileSync(`/proc/${current}/statm`, 'utf8').split(' ')[1]) * pageSize;
    } catch {
      continue;
    }
    stack.push(...(byParent.get(current) ?? []));
  }
  return total;
}

function killTree(pid) {
  const byParent = children();
  const all = [];
  const stack = [pid];
  while (stack.length) {
    const current = stack.pop();
    all.push(current);
    stack.push(...(byParent.get(current) ?? []));
  }
  for (const each of all) {
    try {
      process.kill(each, 'SIGKILL');
    } catch {
      // Gone already.
    }
  }
}

/** Starts `command`, waits for `marker` on stdout or stderr, samples memory, then ends the process tree. */
function measure(command, args, marker) {
  return new Promise((resolve, reject) => {
    const started = process.hrtime.bigint();
    const child = spawn(command, args, { stdio: ['ignore', 'pipe', 'pipe'] });
    let loadedMs;
    let peak = 0;
    const sampler = setInterval(() => (peak = Math.max(peak, treeRssBytes(child.pid))), 25);
    const timeout = setTimeout(() => finish(new Error(`${command} did not load within 60 s`)), 60_000);
    const finish = (error) => {
      clearInterval(sampler);
      clearTimeout(timeout);
      killTree(child.pid);
      if (error) reject(error);
      else resolve({ loadedMs, peakBytes: peak });
    };
    const watch = (chunk) => {
      if (loadedMs === undefined && chunk.toString().includes(marker)) {
        loadedMs = Number(process.hrtime.bigint() - started) / 1e6;
        setTimeout(() => finish(), options.settleMs);
      }
    };
    child.stdout.on('data', watch);
    child.stderr.on('data', watch);
    child.once('error', finish);
    child.once('exit', (code) => loadedMs === undefined && finish(new Error(`${command} exited with ${code}`)));
  });
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const mib = (bytes) => (bytes / 1048576).toFixed(1);

const results = { shell: [], floor: [] };
for (let run = 0; run < options.runs; ++run) {
  for (const which of ['floor', 'shell']) {
    const dir = mkdtempSync(path.join(tmpdir(), `lurq-bench-${which}-`));
    try {
      const result =
        which === 'shell'
          ? await measure(options.shell, ['--data-dir', dir], 'window main loaded')
          : await measure(options.floor, [dir], 'loaded');
      results[which].push(result);
      console.log(
        `run ${run + 1} ${which}: load-finished ${result.loadedMs.toFixed(0)} ms, peak ${mib(result.peakBytes)} MiB`,
      );
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  }
}

const shellStart = median(results.shell.map((r) => r.loadedMs));
const floorStart = median(results.floor.map((r) => r.loadedMs));
const shellPeak = Math.max(...results.shell.map((r) => r.peakBytes));
const floorPeak = Math.max(...results.floor.map((r) => r.peakBytes));
console.log(
  `\nstart to load-finished (median of ${options.runs}): shell ${shellStart.toFixed(0)} ms, floor ${floorStart.toFixed(0)} ms, ratio ${(shellStart / floorStart).toFixed(2)}`,
);
console.log(
  `peak memory with web processes: shell ${mib(shellPeak)} MiB, floor ${mib(floorPeak)} MiB, ratio ${(shellPeak / floorPeak).toFixed(2)}`,
);
