import {
  applyQuickBarIntent,
  defaultQuickBarItems,
  QUICK_BAR_DEFAULT_CHAT_LIMIT,
  QUICK_BAR_REQUEST_TIMEOUT_MS,
  quickBarApiErrorKind,
  samePins,
  type QuickBarErrorKind,
  type QuickBarIntent,
  type QuickBarProtocol,
  type QuickBarRecord,
} from './quick-bar-model.ts';
import {
  loadQuickBarCache,
  saveQuickBarCache,
  type QuickBarCacheRecord,
  type QuickBarScope,
} from './quick-bar-cache.ts';
import type {
  PinSet,
  QuickBarConfiguration,
  QuickBarControllerDeps,
  QuickBarOutcome,
  QuickBarReceipt,
  QuickBarSnapshot,
  QuickBarSubmitContext,
  QuickBarSubmitIntent,
} from './quick-bar-types.ts';

export type {
  QuickBarConfiguration,
  QuickBarControllerDeps,
  QuickBarOutcome,
  QuickBarReceipt,
  QuickBarSnapshot,
  QuickBarSubmitContext,
  QuickBarSubmitIntent,
} from './quick-bar-types.ts';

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
  let config: QuickBarConfiguration = { scope: null, customize: false, divinationEntry: null };
  let generation = 0;
  let hydrated = false;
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
  let cacheChain: Promise<void> = Promise.resolve();
  const listeners = new Set<() => void>();
  const notify = () => listeners.forEach((listener) => listener());

  const enabled = () => config.scope !== null && config.customize;
  const defaults = () => base.pinned ?? defaultQuickBarItems(config.divinationEntry);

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

  function saveCache(): void {
    const { storage } = deps;
    const scope = config.scope;
    if (!storage || !scope || !protocol) return;
    const record: QuickBarCacheRecord = {
      protocol,
      default: { pinned: base.pinned, etag: base.etag },
      chats: Object.fromEntries([...chats].map(([id, set]) => [id, { pinned: set.pinned, etag: set.etag }])),
    };
    cacheChain = cacheChain.then(() => saveQuickBarCache(storage, scope, record));
  }

  function applyRecord(record: QuickBarRecord): void {
    protocol = record.chats ? 'v5' : 'v4.1';
    base = { pinned: record.pinned, etag: record.etag, v: record.v };
    chats = new Map(
      (record.chats ?? []).map((chat) => [chat.conversationId, { pinned: chat.pinned, etag: chat.etag, v: chat.v }]),
    );
    chatLimit = record.chatLimit ?? QUICK_BAR_DEFAULT_CHAT_LIMIT;
    readOk = true;
    saveCache();
  }

  async function read(): Promise<boolean> {
    const mine = generation;
    if (!enabled()) return false;
    try {
      const record = await bounded(() => deps.transport.read());
      if (mine !== generation) return false;
      applyRecord(record);
      return true;
    } catch (error) {
      if (mine !== generation) return false;
      if (quickBarApiErrorKind(error) === 'unsupported') unsupported.base = true;
      readOk = false;
      return false;
    } finally {
      notify();
    }
  }

  async function hydrate(mine: number, scope: QuickBarScope): Promise<void> {
    const cached = deps.storage ? await loadQuickBarCache(deps.storage, scope) : null;
    if (mine !== generation) return;
    if (cached) {
      protocol = cached.protocol;
      base = { ...cached.default, v: 1 };
      chats = new Map(Object.entries(cached.chats).map(([id, set]) => [id, { ...set, v: 1 }]));
    }
    hydrated = true;
    notify();
    await read();
  }

  const editable = (conversationId?: string) =>
    enabled() &&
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

  /** Failures that no retry can mend settle at once; the endpoint or chat is remembered where it says so. */
  function settleFinal(kind: QuickBarErrorKind, target: 'default' | 'chat', conversationId: string) {
    if (kind === 'unsupported') {
      if (target === 'default') unsupported.base = true;
      else unsupported.chats = true;
    }
    if (kind === 'forbidden' && target === 'chat') forbiddenChats.add(conversationId);
    return kind === 'unsupported' || kind === 'forbidden' || kind === 'precondition' || kind === 'validation';
  }

  const errorKind = (error: unknown): QuickBarErrorKind =>
    error instanceof Timeout ? 'transport' : quickBarApiErrorKind(error);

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
    mine: number,
    conversationId: string,
    intent: QuickBarIntent,
    options: { attempts: number; fixedTarget?: 'default' | 'chat'; firstEtag?: string | null },
  ): Promise<QuickBarOutcome> {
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
      const result = applyQuickBarIntent(before, intent, config.divinationEntry);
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
        saveCache();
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
        if (mine !== generation) return { kind: 'failed', reason: 'readonly' };
        const kind = errorKind(error);
        lastKind = kind;
        if (settleFinal(kind, target, conversationId)) return { kind: 'failed', reason: kind };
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

  /**
   * One write to a chat's own set, tried up to twice: `send` writes and settles; after a failure the set is read
   * again and `judge` says from the fresh record whether the write is known to have landed, ran into a write
   * elsewhere, or is tried again (null).
   */
  async function retryChatWrite(
    mine: number,
    conversationId: string,
    attempt: (
      own: PinSet,
      index: number,
    ) => {
      send(): Promise<QuickBarOutcome>;
      judge(fresh: PinSet | undefined, kind: QuickBarErrorKind): QuickBarOutcome | null;
    },
  ): Promise<QuickBarOutcome> {
    let lastKind: QuickBarErrorKind = 'transport';
    for (let index = 0; index < UNDO_ATTEMPTS; index += 1) {
      if (mine !== generation || !editable(conversationId)) return { kind: 'failed', reason: 'readonly' };
      const own = chats.get(conversationId);
      if (!own) return { kind: 'ok' };
      const write = attempt(own, index);
      try {
        const outcome = await write.send();
        return mine !== generation ? { kind: 'failed', reason: 'readonly' } : outcome;
      } catch (error) {
        if (mine !== generation) return { kind: 'failed', reason: 'readonly' };
        lastKind = errorKind(error);
        if (settleFinal(lastKind, 'chat', conversationId)) return { kind: 'failed', reason: lastKind };
        if (!(await read()) || mine !== generation) return { kind: 'failed', reason: lastKind };
        const judged = write.judge(chats.get(conversationId), lastKind);
        if (judged) return judged;
      }
    }
    return { kind: 'failed', reason: lastKind };
  }

  /** Drops a chat's own set; after an error the fresh record decides whether it is already gone. */
  function runDrop(mine: number, conversationId: string, firstEtag?: string | null): Promise<QuickBarOutcome> {
    return retryChatWrite(mine, conversationId, (own, index) => ({
      async send() {
        const etag = index === 0 && firstEtag !== undefined ? firstEtag : own.etag;
        await bounded(() => deps.transport.deleteChat(conversationId, etag));
        if (mine !== generation) return { kind: 'failed', reason: 'readonly' };
        chats.delete(conversationId);
        saveCache();
        return { kind: 'ok' };
      },
      judge: (fresh) => (!fresh ? { kind: 'ok' } : fresh.etag !== own.etag ? { kind: 'conflict' } : null),
    }));
  }

  /** Makes a chat's own set the default; both etags guard against a write elsewhere. */
  function runPromote(mine: number, conversationId: string): Promise<QuickBarOutcome> {
    return retryChatWrite(mine, conversationId, (own) => {
      const defaultEtag = base.etag;
      return {
        async send() {
          const answer = await bounded(() => deps.transport.promoteChat(conversationId, own.etag, defaultEtag));
          if (mine !== generation) return { kind: 'failed', reason: 'readonly' };
          if (answer.default.v !== 1 || !samePins(answer.default.pinned, own.pinned)) {
            throw new Error('Quick bar answer differs');
          }
          base = { ...answer.default };
          chats.delete(conversationId);
          saveCache();
          return { kind: 'ok' };
        },
        judge(fresh, kind) {
          if (kind === 'transport' && !fresh && samePins(base.pinned, own.pinned)) return { kind: 'ok' };
          if (fresh?.etag !== own.etag || base.etag !== defaultEtag) return { kind: 'conflict' };
          return null;
        },
      };
    });
  }

  function report(
    conversationId: string,
    action: string,
    item: string | null,
    context: QuickBarSubmitContext,
    modeBefore: 'default' | 'custom',
    outcome: QuickBarOutcome,
  ) {
    const after = controller.getConversationSnapshot(conversationId);
    deps.track?.('quick_bar_pin_change', {
      action,
      source: context.source ?? null,
      outcome: outcome.kind,
      reason: outcome.reason ?? null,
      pinned_count: after.pinned.length,
      item,
      app_key: item?.startsWith('app:') ? item.slice(4) : null,
      chat_kind: context.kind ?? null,
      custom_chat_count: after.customChatCount,
      conversation_id: conversationId,
      mode_before: modeBefore,
      scope: after.mode === 'custom' || modeBefore === 'custom' ? 'chat' : 'default',
    });
  }

  /** Work is bound to the configuration it was submitted under, not the one current when its turn comes. */
  function enqueue(
    conversationId: string,
    preview: string[] | null,
    run: (mine: number) => Promise<QuickBarOutcome>,
    reportAs?: { action: string; item: string | null; context: QuickBarSubmitContext },
  ): Promise<QuickBarOutcome> {
    const mine = generation;
    const modeBefore = controller.getConversationSnapshot(conversationId).mode;
    pending += 1;
    if (preview) projected.set(conversationId, preview);
    notify();
    const step = () => run(mine);
    const result = queue.then(step, step);
    queue = result.catch(() => undefined);
    return result
      .catch((): QuickBarOutcome => ({ kind: 'failed', reason: 'transport' }))
      .finally(() => {
        pending -= 1;
        if (pending === 0) projected.clear();
        notify();
      })
      .then((outcome) => {
        if (reportAs) report(conversationId, reportAs.action, reportAs.item, reportAs.context, modeBefore, outcome);
        return outcome;
      });
  }

  const sameConfig = (next: QuickBarConfiguration) =>
    next.customize === config.customize &&
    next.divinationEntry === config.divinationEntry &&
    next.scope?.account === config.scope?.account &&
    next.scope?.environment === config.scope?.environment;

  const controller = {
    /**
     * Called whenever the user, the environment or the launch settings change. A different scope or switch drops
     * everything known (pending work settles read-only), shows the cached bar, then reads the server.
     */
    configure(next: QuickBarConfiguration): Promise<unknown> {
      if (sameConfig(next) && generation > 0) return queue;
      config = {
        scope: next.scope ? { ...next.scope } : null,
        customize: next.customize,
        divinationEntry: next.divinationEntry,
      };
      generation += 1;
      hydrated = !enabled();
      protocol = null;
      base = { pinned: null, etag: null, v: 1 };
      chats = new Map();
      chatLimit = QUICK_BAR_DEFAULT_CHAT_LIMIT;
      readOk = false;
      unsupported = { base: false, chats: false };
      forbiddenChats.clear();
      projected.clear();
      notify();
      const scope = config.scope;
      if (!scope || !enabled()) return queue;
      const mine = generation;
      const load = () => hydrate(mine, scope);
      queue = queue.then(load, load);
      return queue;
    },
    /** Reads the server again (the chat gained focus, the app came back, the network recovered, the sheet opened). */
    refresh(): Promise<boolean> {
      const result = queue.then(read, read);
      queue = result;
      return result;
    },
    getConversationSnapshot(conversationId: string): QuickBarSnapshot {
      const own = protocol === 'v5' ? chats.get(conversationId) : undefined;
      const shown = projected.get(conversationId) ?? own?.pinned ?? defaults();
      return {
        enabled: enabled(),
        hydrated,
        configured: base.pinned !== null,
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
    submitForConversation(
      conversationId: string,
      intent: QuickBarSubmitIntent,
      context: QuickBarSubmitContext = {},
    ): Promise<QuickBarOutcome> {
      const reportAs = { action: intent.type, item: 'item' in intent ? intent.item : null, context };
      if (intent.type === 'use_default') {
        return enqueue(conversationId, [...defaults()], (mine) => runDrop(mine, conversationId), reportAs);
      }
      if (intent.type === 'set_default')
        return enqueue(conversationId, null, (mine) => runPromote(mine, conversationId), reportAs);
      const now = controller.getConversationSnapshot(conversationId).pinned;
      const preview = applyQuickBarIntent(now, intent, config.divinationEntry);
      return enqueue(
        conversationId,
        preview.outcome === 'ok' ? preview.pinned : null,
        (mine) => runEdit(mine, conversationId, intent, { attempts: EDIT_ATTEMPTS }),
        reportAs,
      );
    },
    /** Puts back what an operation replaced: a chat set it created is dropped, else the old set is written on its etag. */
    undo(receipt: QuickBarReceipt, context: QuickBarSubmitContext = {}): Promise<QuickBarOutcome> {
      if (receipt.generation !== generation || receipt.protocol !== protocol) {
        return Promise.resolve({ kind: 'failed', reason: 'readonly' });
      }
      const reportAs = { action: 'undo', item: null, context };
      if (receipt.action === 'create' && receipt.target === 'chat') {
        return enqueue(
          receipt.conversationId,
          [...defaults()],
          (mine) => runDrop(mine, receipt.conversationId, receipt.etag),
          reportAs,
        );
      }
      return enqueue(
        receipt.conversationId,
        [...receipt.before],
        (mine) =>
          runEdit(
            mine,
            receipt.conversationId,
            { type: 'undo', items: receipt.before },
            { attempts: UNDO_ATTEMPTS, fixedTarget: receipt.target, firstEtag: receipt.etag },
          ),
        reportAs,
      );
    },
  };
  return controller;
}

export type QuickBarController = ReturnType<typeof createQuickBarController>;
