import {
  applyQuickBarIntent,
  defaultQuickBarItems,
  QUICK_BAR_DEFAULT_CHAT_LIMIT,
  QUICK_BAR_REQUEST_TIMEOUT_MS,
  quickBarApiErrorKind,
  samePins,
  type QuickBarErrorKind,
  type QuickBarIntent,
  type QuickBarOutcomeKind,
  type QuickBarProtocol,
  type QuickBarRecord,
} from './quick-bar-model.ts';
import type { QuickBarTransport } from './quick-bar-api.ts';

interface PinSet {
  pinned: string[] | null;
  etag: string | null;
  v: number;
}

export interface QuickBarReceipt {
  generation: number;
  protocol: QuickBarProtocol;
  target: 'default' | 'chat';
  conversationId: string;
  before: string[];
  action: 'create' | 'update';
  etag: string | null;
}

export interface QuickBarOutcome {
  kind: QuickBarOutcomeKind;
  reason?: QuickBarErrorKind | 'readonly';
  receipt?: QuickBarReceipt;
}

export interface QuickBarSnapshot {
  pinned: string[];
  mode: 'default' | 'custom';
  editable: boolean;
  ready: boolean;
  saving: boolean;
  pendingCount: number;
  readFailed: boolean;
  protocol: QuickBarProtocol | null;
  defaultPinned: string[];
  customChatCount: number;
  chatLimit: number;
}

export interface QuickBarControllerDeps {
  transport: QuickBarTransport;
  divinationEntry: string | null;
  setTimer(run: () => void, ms: number): unknown;
  clearTimer(handle: unknown): void;
}

const EDIT_ATTEMPTS = 3;
const UNDO_ATTEMPTS = 2;

class Timeout extends Error {
  constructor() {
    super('Quick bar request timed out');
  }
}

/**
 * One writer for the personal quick bar: operations run one at a time in submission order, each write carries
 * the etag it was based on, a conflict re-reads and re-applies (pins and unpins) or gives up (anything that
 * depends on the order), and a timeout re-reads before trying again.
 */
export function createQuickBarController(deps: QuickBarControllerDeps) {
  let generation = 0;
  let protocol: QuickBarProtocol | null = null;
  let base: PinSet = { pinned: null, etag: null, v: 1 };
  let chats = new Map<string, PinSet>();
  let chatLimit = QUICK_BAR_DEFAULT_CHAT_LIMIT;
  let readOk = false;
  let unsupported = { base: false, chats: false };
  const forbiddenChats = new Set<string>();
  const projected = new Map<string, string[]>();
  let pending = 0;
  let queue: Promise<unknown> = Promise.resolve();
  const listeners = new Set<() => void>();
  const notify = () => listeners.forEach((listener) => listener());

  const defaults = () => base.pinned ?? defaultQuickBarItems(deps.divinationEntry);

  function bounded<T>(run: () => Promise<T>): Promise<T> {
    return new Promise<T>((resolve, reject) => {
      const timer = deps.setTimer(() => reject(new Timeout()), QUICK_BAR_REQUEST_TIMEOUT_MS);
      run().then(
        (value) => {
          deps.clearTimer(timer);
          resolve(value);
        },
        (error: unknown) => {
          deps.clearTimer(timer);
          reject(error);
        },
      );
    });
  }

  function applyRecord(record: QuickBarRecord): void {
    protocol = record.chats ? 'v5' : 'v4.1';
    base = { pinned: record.pinned, etag: record.etag, v: record.v };
    chats = new Map(
      (record.chats ?? []).map((chat) => [chat.conversationId, { pinned: chat.pinned, etag: chat.etag, v: chat.v }]),
    );
    chatLimit = record.chatLimit ?? QUICK_BAR_DEFAULT_CHAT_LIMIT;
    readOk = true;
  }

  async function read(): Promise<boolean> {
    try {
      applyRecord(await bounded(() => deps.transport.read()));
      return true;
    } catch (error) {
      if (quickBarApiErrorKind(error) === 'unsupported') unsupported.base = true;
      readOk = false;
      return false;
    } finally {
      notify();
    }
  }

  const editable = (conversationId?: string) =>
    readOk &&
    base.v === 1 &&
    !unsupported.base &&
    !unsupported.chats &&
    (!conversationId || (!forbiddenChats.has(conversationId) && (chats.get(conversationId)?.v ?? 1) === 1));

  function targetOf(conversationId: string, intent: QuickBarIntent): 'default' | 'chat' {
    if (protocol !== 'v5') return 'default';
    if (chats.has(conversationId)) return 'chat';
    return intent.type === 'pin' || intent.type === 'unpin' ? 'default' : 'chat';
  }

  function currentSet(target: 'default' | 'chat', conversationId: string): PinSet {
    return target === 'chat' ? (chats.get(conversationId) ?? { pinned: null, etag: null, v: 1 }) : base;
  }

  async function write(
    target: 'default' | 'chat',
    conversationId: string,
    pinned: string[],
    etag: string | null,
  ): Promise<PinSet> {
    if (target === 'default') {
      const answer = await bounded(() => deps.transport.writeDefault(pinned, etag));
      return { pinned: answer.pinned, etag: answer.etag, v: answer.v };
    }
    const answer = await bounded(() =>
      deps.transport.writeChat(conversationId, pinned, etag, etag === null ? base.etag : null),
    );
    for (const evicted of answer.evicted) chats.delete(evicted);
    return { pinned: answer.pinned, etag: answer.etag, v: answer.v };
  }

  async function runEdit(
    conversationId: string,
    intent: QuickBarIntent,
    options: { attempts: number; fixedTarget?: 'default' | 'chat'; firstEtag?: string | null },
  ): Promise<QuickBarOutcome> {
    const mine = generation;
    const ordered = intent.type !== 'pin' && intent.type !== 'unpin';
    const target = options.fixedTarget ?? targetOf(conversationId, intent);
    const startProtocol = protocol;
    let transportRetried = false;
    let lastKind: QuickBarErrorKind = 'transport';
    for (let attempt = 0; attempt < options.attempts; attempt += 1) {
      if (mine !== generation || !editable(target === 'chat' ? conversationId : undefined)) {
        return { kind: 'failed', reason: 'readonly' };
      }
      const own = currentSet(target, conversationId);
      const before = own.pinned ?? (target === 'chat' ? [...defaults()] : defaults());
      const result = applyQuickBarIntent(before, intent, deps.divinationEntry);
      if (result.outcome !== 'ok') return { kind: result.outcome };
      const exists = target === 'default' ? own.pinned !== null : chats.has(conversationId);
      if (samePins(result.pinned, before) && exists) return { kind: 'ok' };
      const etag = attempt === 0 && options.firstEtag !== undefined ? options.firstEtag : exists ? own.etag : null;
      try {
        const saved = await write(target, conversationId, result.pinned, etag);
        if (mine !== generation) return { kind: 'failed', reason: 'readonly' };
        if (saved.v !== 1 || !samePins(saved.pinned, result.pinned)) throw new Error('Quick bar answer differs');
        if (target === 'default') base = saved;
        else chats.set(conversationId, saved);
        return {
          kind: 'ok',
          receipt: {
            generation: mine,
            protocol: protocol ?? 'v4.1',
            target,
            conversationId,
            before,
            action: exists ? 'update' : 'create',
            etag: saved.etag,
          },
        };
      } catch (error) {
        const kind = error instanceof Timeout ? 'transport' : quickBarApiErrorKind(error);
        lastKind = kind;
        if (kind === 'unsupported') {
          if (target === 'default') unsupported.base = true;
          else unsupported.chats = true;
          return { kind: 'failed', reason: kind };
        }
        if (kind === 'forbidden' || kind === 'precondition' || kind === 'validation') {
          if (kind === 'forbidden' && target === 'chat') forbiddenChats.add(conversationId);
          return { kind: 'failed', reason: kind };
        }
        const etagBefore = own.etag;
        if (!(await read()) || mine !== generation) return { kind: 'failed', reason: kind };
        if (kind === 'conflict' && ordered) return { kind: 'conflict' };
        if (protocol !== startProtocol) return { kind: 'failed', reason: 'readonly' };
        if (kind === 'transport' && !transportRetried) {
          transportRetried = true;
          const fresh = currentSet(target, conversationId);
          if (samePins(fresh.pinned, result.pinned)) return { kind: 'ok' };
          if (fresh.etag !== etagBefore && ordered) return { kind: 'conflict' };
        }
      }
    }
    return { kind: 'failed', reason: lastKind };
  }

  function enqueue(conversationId: string, preview: string[] | null, run: () => Promise<QuickBarOutcome>) {
    pending += 1;
    if (preview) projected.set(conversationId, preview);
    notify();
    const result = queue.then(run, run);
    queue = result.catch(() => undefined);
    return result
      .catch((): QuickBarOutcome => ({ kind: 'failed', reason: 'transport' }))
      .finally(() => {
        pending -= 1;
        if (pending === 0) projected.clear();
        notify();
      });
  }

  const controller = {
    /** A new scope or switch: everything known is dropped, pending work settles as read-only. */
    configure() {
      generation += 1;
      protocol = null;
      base = { pinned: null, etag: null, v: 1 };
      chats = new Map();
      readOk = false;
      unsupported = { base: false, chats: false };
      forbiddenChats.clear();
      projected.clear();
      notify();
    },
    refresh(): Promise<boolean> {
      const result = queue.then(read, read);
      queue = result;
      return result;
    },
    getConversationSnapshot(conversationId: string): QuickBarSnapshot {
      const own = protocol === 'v5' ? chats.get(conversationId) : undefined;
      const shown = projected.get(conversationId) ?? own?.pinned ?? defaults();
      return {
        pinned: [...shown],
        mode: own ? 'custom' : 'default',
        editable: editable(conversationId),
        ready: readOk,
        saving: pending > 0,
        pendingCount: pending,
        readFailed: !readOk,
        protocol,
        defaultPinned: [...defaults()],
        customChatCount: chats.size,
        chatLimit,
      };
    },
    subscribe(listener: () => void): () => void {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    submitForConversation(conversationId: string, intent: QuickBarIntent): Promise<QuickBarOutcome> {
      const now = controller.getConversationSnapshot(conversationId).pinned;
      const preview = applyQuickBarIntent(now, intent, deps.divinationEntry);
      return enqueue(conversationId, preview.outcome === 'ok' ? preview.pinned : null, () =>
        runEdit(conversationId, intent, { attempts: EDIT_ATTEMPTS }),
      );
    },
    /** Puts back the set an operation replaced, based on the etag that operation produced. */
    undo(receipt: QuickBarReceipt): Promise<QuickBarOutcome> {
      if (receipt.generation !== generation || receipt.protocol !== protocol || receipt.action !== 'update') {
        return Promise.resolve({ kind: 'failed', reason: 'readonly' });
      }
      return enqueue(receipt.conversationId, [...receipt.before], () =>
        runEdit(
          receipt.conversationId,
          { type: 'undo', items: receipt.before },
          { attempts: UNDO_ATTEMPTS, fixedTarget: receipt.target, firstEtag: receipt.etag },
        ),
      );
    },
  };
  return controller;
}

export type QuickBarController = ReturnType<typeof createQuickBarController>;
