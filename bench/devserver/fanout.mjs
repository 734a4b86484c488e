// Realtime push fan-out: one user holds many sockets; every pushed event must reach all of them.
// Phase "sequential": one push at a time, latency = push sent -> the last socket got the frame.
// Phase "pipelined": several pushes in flight for a fixed time, giving pushes/s when the hub is kept busy.
// Each phase runs at most --seconds.
// Usage: node fanout.mjs --public-port P --control-port C [--sockets 1000] [--events 200] [--seconds 8]
//        [--in-flight 16] [--workers 1] [--user 100001] [--limit-seconds 28]
import { parseArgs } from 'node:util';
import { Worker, isMainThread, parentPort, workerData } from 'node:worker_threads';
import WebSocket from 'ws';

const { values: opts } = parseArgs({
  options: {
    'public-port': { type: 'string' },
    'control-port': { type: 'string' },
    sockets: { type: 'string', default: '1000' },
    events: { type: 'string', default: '200' },
    seconds: { type: 'string', default: '8' },
    'in-flight': { type: 'string', default: '16' },
    user: { type: 'string', default: '100001' },
    workers: { type: 'string', default: '1' },
    'limit-seconds': { type: 'string', default: '28' },
  },
});

function positive(name) {
  const n = Number(opts[name]);
  if (!Number.isInteger(n) || n <= 0) {
    console.error(`fanout: --${name} must be a positive integer`);
    process.exit(2);
  }
  return n;
}

const publicPort = positive('public-port');
const controlPort = positive('control-port');
const socketCount = positive('sockets');
const sequentialEvents = positive('events');
const phaseSeconds = positive('seconds');
const inFlight = positive('in-flight');
const limitSeconds = positive('limit-seconds');
const workerCount = positive('workers');
let activeWorkers = 0;
const userNo = opts.user;
const control = `http://127.0.0.1:${controlPort}`;

// The whole run is bounded: a stuck server must not hang the benchmark.
setTimeout(() => {
  console.error(`fanout: gave up after ${limitSeconds} s`);
  process.exit(3);
}, limitSeconds * 1000).unref();

const now = () => Number(process.hrtime.bigint()) / 1e6;

async function controlCall(path, body) {
  const res = await fetch(control + path, {
    method: 'POST',
    headers: { 'content-type': 'application/json' },
    body: JSON.stringify(body),
  });
  const reply = await res.json();
  if (!res.ok || reply.code !== 0) throw new Error(`${path}: HTTP ${res.status} ${JSON.stringify(reply)}`);
  return reply.data;
}

// Sockets live in worker threads (--workers N splits them, to check the client is not what sets the figures). Each
// worker reports the moment its last socket got a frame; process.hrtime is one monotonic clock for all threads.
if (!isMainThread) runWorker(workerData);

function runWorker({ token, count }) {
  const seen = new Map(); // msgId -> sockets of this worker that got it
  const msgIdPattern = /"msgId":"(bench-\d+)"/;
  const onFrame = (raw) => {
    // A regex instead of JSON.parse keeps the per-frame cost small.
    const match = msgIdPattern.exec(raw);
    if (!match) return;
    const got = (seen.get(match[1]) ?? 0) + 1;
    if (got < count) {
      seen.set(match[1], got);
      return;
    }
    seen.delete(match[1]);
    parentPort.postMessage({ msgId: match[1], at: now() });
  };
  const open = () =>
    new Promise((resolve, reject) => {
      const url = `ws://127.0.0.1:${publicPort}/ws?version=1.11.1&clientType=web&imBigOctopus=1`;
      const ws = new WebSocket(url, ['brivane.im.v1', `bearer.${token}`], { perMessageDeflate: false });
      ws.once('error', reject);
      ws.once('unexpected-response', (_req, res) => reject(new Error(`upgrade refused: HTTP ${res.statusCode}`)));
      ws.on('message', (data) => {
        const text = data.toString();
        if (text.includes('"type":"ready"')) {
          ws.removeListener('error', reject);
          ws.on('error', (err) => console.error(`fanout: socket error: ${err.message}`));
          resolve(ws);
          return;
        }
        onFrame(text);
      });
    });
  (async () => {
    const batch = 25;
    for (let i = 0; i < count; i += batch) await Promise.all(Array.from({ length: Math.min(batch, count - i) }, open));
    parentPort.postMessage({ ready: count });
  })().catch((err) => {
    console.error(`fanout: ${err.message}`);
    process.exit(1);
  });
}

// msgId -> { remaining workers, sentAt, last receipt, resolve }
const pending = new Map();

function onWorkerDone({ msgId, at }) {
  const entry = pending.get(msgId);
  if (!entry) return;
  entry.last = Math.max(entry.last, at);
  entry.remaining -= 1;
  if (entry.remaining === 0) {
    pending.delete(msgId);
    entry.resolve(entry.last - entry.sentAt);
  }
}

async function openAll(token) {
  const shares = Array.from(
    { length: workerCount },
    (_, i) => Math.floor(socketCount / workerCount) + (i < socketCount % workerCount ? 1 : 0),
  ).filter((n) => n > 0);
  const workers = shares.map(
    (count) => new Worker(new URL(import.meta.url), { argv: process.argv.slice(2), workerData: { token, count } }),
  );
  await Promise.all(
    workers.map(
      (worker) =>
        new Promise((resolve, reject) => {
          worker.once('error', reject);
          worker.once('exit', (code) => reject(new Error(`socket worker stopped (${code})`)));
          worker.on('message', (message) => (message.ready ? resolve() : onWorkerDone(message)));
        }),
    ),
  );
  return workers;
}

let nextId = 0;
async function pushOnce() {
  const msgId = `bench-${nextId++}`;
  const done = new Promise((resolve) =>
    pending.set(msgId, { remaining: activeWorkers, sentAt: now(), last: 0, resolve }),
  );
  const reply = await controlCall('/ws/push', { userNo, event: 'bench.tick', data: { n: nextId }, msgId });
  if (reply.delivered !== socketCount) throw new Error(`push reached ${reply.delivered} of ${socketCount} sockets`);
  return done;
}

function percentile(sorted, p) {
  if (sorted.length === 0) return NaN;
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
}

function report(name, latencies, elapsedMs) {
  if (latencies.length === 0) throw new Error(`${name}: no push reached every socket`);
  const sorted = [...latencies].sort((a, b) => a - b);
  const perSecond = (latencies.length / elapsedMs) * 1000;
  console.log(
    `${name}: ${latencies.length} pushes in ${(elapsedMs / 1000).toFixed(2)} s, ` +
      `${perSecond.toFixed(0)} pushes/s (${((perSecond * socketCount) / 1000).toFixed(1)}k frames/s), ` +
      `delivery to all ${socketCount} sockets p50 ${percentile(sorted, 50).toFixed(2)} ms, ` +
      `p99 ${percentile(sorted, 99).toFixed(2)} ms, max ${sorted[sorted.length - 1].toFixed(2)} ms`,
  );
}

async function main() {
  const login = await controlCall('/session', { userNo });
  const token = login?.accessToken;
  if (typeof token !== 'string' || token === '') throw new Error('POST /session gave no accessToken');

  const openStart = now();
  const workers = await openAll(token);
  activeWorkers = workers.length;
  const openSeconds = ((now() - openStart) / 1000).toFixed(2);
  console.log(`opened ${socketCount} sockets (${workers.length} client threads) in ${openSeconds} s`);

  // Warm-up: connections of the control client, first frames of every socket.
  for (let i = 0; i < 5; i++) await pushOnce();

  const sequential = [];
  const seqStart = now();
  // At most --events pushes and at most --seconds, so a slow machine still ends inside the limit.
  const seqDeadline = seqStart + phaseSeconds * 1000;
  for (let i = 0; i < sequentialEvents && now() < seqDeadline; i++) sequential.push(await pushOnce());
  report('sequential', sequential, now() - seqStart);

  const pipelined = [];
  const pipeStart = now();
  const deadline = pipeStart + phaseSeconds * 1000;
  async function worker() {
    while (now() < deadline) pipelined.push(await pushOnce());
  }
  await Promise.all(Array.from({ length: inFlight }, worker));
  report(`pipelined (${inFlight} in flight)`, pipelined, now() - pipeStart);
}

if (isMainThread)
  main().then(
    () => process.exit(0),
    (err) => {
      console.error(`fanout: ${err.message}`);
      process.exit(1);
    },
  );
