// Messaging benchmarks on loopback against a running stand-in.
// 1. Send fan-out: 1,000 sockets of the members of "Book club"; Mira sends a text through POST
//    /api/im/messages/send and the latency is the time from the request to the moment the last socket got the
//    MESSAGE_ACCEPTED frame of that message (one send at a time).
// 2. Paging: a conversation of 100,000 messages read from the newest down with beforeSeq pages of 50; the time
//    of each page by depth, to show it stays flat.
// Usage: node messaging.mjs --public-port P --control-port C [--sockets 1000] [--sends 200] [--seconds 8]
//        [--messages 100000] [--page 50] [--workers 1] [--limit-seconds 55]
import { parseArgs } from 'node:util';
import { Worker, isMainThread, parentPort, workerData } from 'node:worker_threads';
import WebSocket from 'ws';

const { values: opts } = parseArgs({
  options: {
    'public-port': { type: 'string' },
    'control-port': { type: 'string' },
    sockets: { type: 'string', default: '1000' },
    sends: { type: 'string', default: '200' },
    seconds: { type: 'string', default: '8' },
    messages: { type: 'string', default: '100000' },
    page: { type: 'string', default: '50' },
    workers: { type: 'string', default: '1' },
    'limit-seconds': { type: 'string', default: '55' },
  },
});

function positive(name) {
  const n = Number(opts[name]);
  if (!Number.isInteger(n) || n <= 0) {
    console.error(`messaging: --${name} must be a positive integer`);
    process.exit(2);
  }
  return n;
}

const publicPort = positive('public-port');
const controlPort = positive('control-port');
const socketCount = positive('sockets');
const sendCount = positive('sends');
const phaseSeconds = positive('seconds');
const messageCount = positive('messages');
const pageSize = positive('page');
const workerCount = positive('workers');
const limitSeconds = positive('limit-seconds');
const api = `http://127.0.0.1:${publicPort}`;
const control = `http://127.0.0.1:${controlPort}`;
// What strict mode asks of every API call from the desktop.
const query = 'cardCatalog=5&channel=dev&version=1.11.1&build=1&api_region=global';
const BOOK_CLUB = 'conv-group-1002';
const MEMBERS = ['100001', '100002', '100003'];

// The whole run is bounded: a stuck server must not hang the benchmark.
setTimeout(() => {
  console.error(`messaging: gave up after ${limitSeconds} s`);
  process.exit(3);
}, limitSeconds * 1000).unref();

const now = () => Number(process.hrtime.bigint()) / 1e6;

async function call(base, method, path, body, token) {
  const headers = { 'content-type': 'application/json' };
  if (token) headers.authorization = `Bearer ${token}`;
  const res = await fetch(base + path, { method, headers, body: body === undefined ? undefined : JSON.stringify(body) });
  const reply = await res.json();
  if (!res.ok || reply.code !== 0) throw new Error(`${path}: HTTP ${res.status} ${JSON.stringify(reply).slice(0, 300)}`);
  return reply.data;
}

// Sockets live in worker threads; each worker reports the moment its last socket got a message's frame.
if (!isMainThread) runWorker(workerData);

function runWorker({ tokens, count }) {
  const seen = new Map(); // clientMessageId -> sockets of this worker that got it
  const pattern = /"eventType":"MESSAGE_ACCEPTED".*"clientMessageId":"(bench-\d+)"|"clientMessageId":"(bench-\d+)".*"eventType":"MESSAGE_ACCEPTED"/;
  const onFrame = (raw) => {
    const match = pattern.exec(raw);
    if (!match) return;
    const id = match[1] ?? match[2];
    const got = (seen.get(id) ?? 0) + 1;
    if (got < count) {
      seen.set(id, got);
      return;
    }
    seen.delete(id);
    parentPort.postMessage({ id, at: now() });
  };
  const open = (token) =>
    new Promise((resolve, reject) => {
      const url = `ws://127.0.0.1:${publicPort}/ws?version=1.11.1&clientType=web&imBigOctopus=1`;
      const ws = new WebSocket(url, ['brivane.im.v1', `bearer.${token}`], { perMessageDeflate: false });
      ws.once('error', reject);
      ws.once('unexpected-response', (_req, res) => reject(new Error(`upgrade refused: HTTP ${res.statusCode}`)));
      ws.on('message', (data) => {
        const text = data.toString();
        if (text.includes('"type":"ready"')) {
          ws.removeListener('error', reject);
          ws.on('error', (err) => console.error(`messaging: socket error: ${err.message}`));
          resolve(ws);
          return;
        }
        onFrame(text);
      });
    });
  (async () => {
    const batch = 25;
    for (let i = 0; i < count; i += batch)
      await Promise.all(Array.from({ length: Math.min(batch, count - i) }, (_, k) => open(tokens[(i + k) % tokens.length])));
    parentPort.postMessage({ ready: count });
  })().catch((err) => {
    console.error(`messaging: ${err.message}`);
    process.exit(1);
  });
}

const pending = new Map(); // clientMessageId -> { remaining workers, last receipt, resolve }

function onWorkerDone({ id, at }) {
  const entry = pending.get(id);
  if (!entry) return;
  entry.last = Math.max(entry.last, at);
  entry.remaining -= 1;
  if (entry.remaining === 0) {
    pending.delete(id);
    entry.resolve(entry.last);
  }
}

async function openAll(tokens) {
  const shares = Array.from(
    { length: workerCount },
    (_, i) => Math.floor(socketCount / workerCount) + (i < socketCount % workerCount ? 1 : 0),
  ).filter((n) => n > 0);
  const workers = shares.map(
    (count) => new Worker(new URL(import.meta.url), { argv: process.argv.slice(2), workerData: { tokens, count } }),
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

function percentile(sorted, p) {
  if (sorted.length === 0) return NaN;
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
}

const ms = (value) => `${value.toFixed(2)} ms`;

async function sendFanOut(tokens) {
  await call(control, 'POST', '/im/agent', { spaceNo: '1002', mode: 'off' });
  const mira = tokens[0];
  const { endpointId } = await call(api, 'POST', `/api/im/endpoints/upsert?${query}`, {
    clientType: 'WEB',
    installId: 'app-bench',
    deviceFingerprint: 'web-bench',
  }, mira);
  const openStart = now();
  const workers = await openAll(tokens);
  console.log(`opened ${socketCount} sockets of ${MEMBERS.length} members in ${((now() - openStart) / 1000).toFixed(2)} s`);
  let next = 0;
  async function sendOnce() {
    const clientMessageId = `bench-${next++}`;
    const delivered = new Promise((resolve) => pending.set(clientMessageId, { remaining: workers.length, last: 0, resolve }));
    const start = now();
    await call(api, 'POST', `/api/im/messages/send?${query}`, {
      conversationId: BOOK_CLUB,
      senderEndpointId: endpointId,
      senderParticipantId: `${BOOK_CLUB}:${MEMBERS[0]}`,
      clientMessageId,
      messageType: 'TEXT',
      payloadSchema: 'text.v1',
      payload: { text: `benchmark message ${clientMessageId}` },
    }, mira);
    return (await delivered) - start;
  }
  for (let i = 0; i < 5; i++) await sendOnce(); // warm-up
  const latencies = [];
  const deadline = now() + phaseSeconds * 1000;
  while (latencies.length < sendCount && now() < deadline) latencies.push(await sendOnce());
  const sorted = [...latencies].sort((a, b) => a - b);
  console.log(
    `send -> MESSAGE_ACCEPTED on all ${socketCount} sockets: ${latencies.length} sends, ` +
      `p50 ${ms(percentile(sorted, 50))}, p99 ${ms(percentile(sorted, 99))}, max ${ms(sorted[sorted.length - 1])}`,
  );
  await Promise.all(workers.map((worker) => worker.terminate()));
}

async function paging(token) {
  const { conversationId } = await call(control, 'POST', '/im/conversations', { type: 'GROUP', userNos: [MEMBERS[0]] });
  const fillStart = now();
  const { lastSeq } = await call(control, 'POST', '/im/bulk-insert', {
    conversationId,
    count: messageCount,
    sender: MEMBERS[0],
  });
  console.log(`stored ${lastSeq} messages in one transaction in ${((now() - fillStart) / 1000).toFixed(2)} s`);
  const base = `/api/im/conversations/${conversationId}/messages?${query}&limit=${pageSize}`;
  const times = [];
  let before = lastSeq + 1;
  for (;;) {
    const start = now();
    const page = await call(api, 'GET', `${base}&beforeSeq=${before}`, undefined, token);
    times.push(now() - start);
    if (page.items.length === 0) break;
    before = page.items[0].conversationSeq;
    if (!page.hasMore) break;
  }
  const tenths = 10;
  const size = Math.ceil(times.length / tenths);
  const rows = [];
  for (let i = 0; i < tenths; i++) {
    const slice = times.slice(i * size, (i + 1) * size).sort((a, b) => a - b);
    if (slice.length) rows.push(`${i * 10}-${(i + 1) * 10}%: p50 ${ms(percentile(slice, 50))} p99 ${ms(percentile(slice, 99))}`);
  }
  const all = [...times].sort((a, b) => a - b);
  console.log(`paging ${lastSeq} messages with beforeSeq pages of ${pageSize}: ${times.length} pages, ` +
    `p50 ${ms(percentile(all, 50))}, p99 ${ms(percentile(all, 99))}; by depth (newest first):`);
  for (const row of rows) console.log(`  ${row}`);
}

async function main() {
  const tokens = [];
  for (const userNo of MEMBERS) tokens.push((await call(control, 'POST', '/session', { userNo })).accessToken);
  await sendFanOut(tokens);
  await paging(tokens[0]);
}

if (isMainThread)
  main().then(
    () => process.exit(0),
    (err) => {
      console.error(`messaging: ${err.message}`);
      process.exit(1);
    },
  );
