import type { IslandPinsSnapshot, IslandPinWrite } from '@lurq/schemas';
import { createStore, type StoreApi } from 'zustand/vanilla';
import type { KeyValueStorage } from '../../storage/key-value-storage.ts';
import type { IslandPinsApi } from './island-pins-api.ts';
import {
  cloudRecordKey,
  cloudRecordText,
  createWriteChain,
  displayedPins,
  legacyRecordKey,
  readCloudRecord,
  readLegacyPins,
  type PinsContext,
} from './pins-records.ts';

export type PinsMode = 'unknown' | 'cloud' | 'legacy';
export type PinsError = 'conflict' | 'unconfirmed' | 'failed';

export interface PinnedIslandsState {
  /** The pins shown: what the user wants until the server contradicts it. */
  pinned: Readonly<Record<string, true>>;
  hydrated: boolean;
  mode: PinsMode;
  confirmedCloud: boolean;
  revision: number;
  /** A write is running. */
  busy: boolean;
  /** A read is running. */
  syncing: boolean;
  /** A write whose outcome is not known. */
  uncertain: boolean;
  error: PinsError | null;

  hydrate(): Promise<void>;
  refresh(): Promise<void>;
  invalidate(): Promise<void>;
  retry(): Promise<void>;
  setPin(conversationId: string, pinned: boolean): Promise<void>;
  togglePin(conversationId: string): Promise<void>;
  resetForContext(): void;
  reset(): void;
}

export type PinnedIslandsStore = StoreApi<PinnedIslandsState>;

export interface PinnedIslandsDeps {
  api: IslandPinsApi;
  storage: KeyValueStorage;
  /** The signed-in user and API base now; a change resets the store. */
  context(): PinsContext;
}

/** Pins can change once hydrated, on a server that keeps them, or in the local mode while nothing runs. */
export function canChangePins(state: Pick<PinnedIslandsState, 'hydrated' | 'mode' | 'busy' | 'syncing'>): boolean {
  return state.hydrated && (state.mode === 'cloud' || (state.mode === 'legacy' && !state.busy && !state.syncing));
}

function failureStatus(error: unknown): number | null {
  const status = (error as { httpStatus?: unknown } | null)?.httpStatus;
  return typeof status === 'number' ? status : null;
}

/** A refused write that never reached the pins: 4xx except the timeout (408) and the rate limit (429). */
const isRefusal = (status: number | null) =>
  status !== null && status >= 400 && status < 500 && ![408, 429].includes(status);

const sameKeys = (a: Readonly<Record<string, true>>, b: Readonly<Record<string, true>>) => {
  const keys = Object.keys(a);
  return keys.length === Object.keys(b).length && keys.every((key) => b[key] === true);
};

const initial = {
  pinned: {} as Readonly<Record<string, true>>,
  hydrated: false,
  mode: 'unknown' as PinsMode,
  confirmedCloud: false,
  revision: 0,
  busy: false,
  syncing: false,
  uncertain: false,
  error: null as PinsError | null,
};

/**
 * `usePinnedIslandsStore`: the account's pinned islands, kept on the server with revisions. Writes go out one at
 * a time, each with the revision it was based on; a change asked for meanwhile waits in a queue and is written
 * with the then current revision. Servers without the pins API (404/405 before any confirmed read) keep the
 * pins on this device only.
 */
export function createPinnedIslandsStore(deps: PinnedIslandsDeps): PinnedIslandsStore {
  const chain = createWriteChain(deps.storage);
  let context: PinsContext | null = null;
  let contextKey: string | null = null;
  let generation = 0;
  let snapshot: IslandPinsSnapshot | null = null;
  let pending: IslandPinWrite | null = null;
  let queued = new Map<string, boolean>();
  let legacy: Record<string, true> = {};
  let hydrating: Promise<void> | null = null;
  let refreshing: Promise<void> | null = null;
  let refreshAgain = false;
  let writing: Promise<void> | null = null;
  let afterWrite: { promise: Promise<void>; resolve: () => void } | null = null;

  return createStore<PinnedIslandsState>()((set, get) => {
    const current = (since: number) => since === generation;

    function publishPins(): void {
      const state = get();
      const next =
        state.mode === 'cloud' && snapshot
          ? displayedPins({ snapshot, uncertain: state.uncertain, pending, queued })
          : legacy;
      if (!sameKeys(next, state.pinned)) set({ pinned: next });
    }

    function persist(): void {
      if (!context || !snapshot || !get().confirmedCloud) return;
      void chain.write(
        cloudRecordKey(context),
        cloudRecordText({ snapshot, uncertain: get().uncertain, pending, queued }),
      );
    }

    function clearMemory(): void {
      generation += 1;
      snapshot = null;
      pending = null;
      queued = new Map();
      legacy = {};
      hydrating = null;
      refreshing = null;
      refreshAgain = false;
      writing = null;
      afterWrite?.resolve();
      afterWrite = null;
      set({ ...initial });
    }

    /** Binds to the current user and API base; false when there is no user to keep pins for. */
    function bindContext(refreshOnSwitch = true): boolean {
      const next = deps.context();
      const key = JSON.stringify([next.apiBaseUrl, next.userNo]);
      if (key !== contextKey) {
        const hadContext = contextKey !== null;
        clearMemory();
        context = next;
        contextKey = key;
        // a switch of account or server starts over with a read of the new one
        if (refreshOnSwitch && hadContext && next.userNo) queueMicrotask(() => void get().refresh());
      }
      return next.userNo !== null;
    }

    /** Takes a server snapshot; false when it is older than the one held (refused as stale). */
    function applySnapshot(next: IslandPinsSnapshot): boolean {
      if (snapshot && get().confirmedCloud && next.revision < snapshot.revision) return false;
      snapshot = next;
      let error: PinsError | null = null;
      if (pending) {
        const shown = next.pinned[pending.conversationId] !== undefined;
        if (shown === pending.target || next.revision > pending.expectedRevision) {
          // settled; someone else's change won when the target is not what the server shows
          if (shown !== pending.target) {
            queued.clear();
            error = 'conflict';
          }
          pending = null;
        } else {
          error = 'unconfirmed';
        }
      }
      set({ mode: 'cloud', confirmedCloud: true, revision: next.revision, uncertain: pending !== null, error });
      persist();
      publishPins();
      return true;
    }

    /** One read of the server's pins; false when it failed or was refused. */
    async function readOnce(since: number): Promise<boolean> {
      set({ syncing: true });
      try {
        const next = await deps.api.get({ isContextCurrent: () => current(since) });
        if (!current(since)) return false;
        set({ syncing: false });
        return applySnapshot(next);
      } catch (error) {
        if (!current(since)) return false;
        const status = failureStatus(error);
        if ((status === 404 || status === 405) && !get().confirmedCloud) {
          set({ syncing: false, mode: 'legacy', error: null });
          publishPins();
          return false;
        }
        set({ syncing: false, error: get().uncertain ? 'unconfirmed' : 'failed' });
        return false;
      }
    }

    /** Sends one write; false when the writes must stop (kept for a later refresh, or another context). */
    async function putOnce(since: number, write: IslandPinWrite): Promise<boolean> {
      try {
        const next = await deps.api.put(
          write.conversationId,
          { pinned: write.target, expectedRevision: write.expectedRevision },
          { isContextCurrent: () => current(since) },
        );
        if (!current(since)) return false;
        applySnapshot(next);
        if (pending === null) return true;
        // an answer that does not settle the write (older than what is held) leaves its outcome open
        set({ uncertain: true, error: 'unconfirmed' });
        persist();
        return false;
      } catch (error) {
        if (!current(since)) return false;
        const status = failureStatus(error);
        if (!isRefusal(status)) {
          // it may have reached the server: kept, and resent by the next refresh
          set({ uncertain: true, error: 'unconfirmed' });
          persist();
          return false;
        }
        pending = null;
        if (status === 409) queued.clear();
        set({ uncertain: true });
        persist();
        publishPins();
        if (!(await readOnce(since))) {
          if (current(since)) set({ uncertain: true, error: 'unconfirmed' });
          return false;
        }
        const matches = (snapshot?.pinned[write.conversationId] !== undefined) === write.target;
        set({ error: get().uncertain ? 'unconfirmed' : status === 409 ? 'conflict' : matches ? null : 'failed' });
        return true;
      }
    }

    /** Writes the queue one change at a time; `resendPending` first sends the write whose outcome is unknown. */
    function sendWrites(since: number, resendPending: boolean): Promise<void> {
      if (writing) return writing;
      let resend = resendPending;
      const run = async () => {
        while (current(since) && snapshot) {
          let write: IslandPinWrite;
          if (pending) {
            if (!resend) return;
            resend = false;
            write = pending;
          } else {
            const next = queued.entries().next();
            if (next.done) return;
            const [conversationId, target] = next.value;
            queued.delete(conversationId);
            if ((snapshot.pinned[conversationId] !== undefined) === target) {
              persist();
              continue;
            }
            write = { conversationId, target, expectedRevision: snapshot.revision };
            pending = write;
          }
          set({ busy: true });
          persist();
          publishPins();
          if (!(await putOnce(since, write))) return;
        }
      };
      writing = run().finally(() => {
        if (!current(since)) return;
        writing = null;
        set({ busy: false });
        const waiting = afterWrite;
        afterWrite = null;
        if (waiting) void get().refresh().finally(waiting.resolve);
      });
      return writing;
    }

    async function runRefresh(since: number): Promise<void> {
      await get().hydrate();
      do {
        refreshAgain = false;
        if (!current(since)) return;
        if (await readOnce(since)) await sendWrites(since, true);
      } while (refreshAgain);
    }

    return {
      ...initial,

      hydrate() {
        if (!bindContext() || get().hydrated) return Promise.resolve();
        if (hydrating) return hydrating;
        const since = generation;
        const bound = context!;
        hydrating = (async () => {
          const [record, legacyPins] = await Promise.all([
            readCloudRecord(deps.storage, bound),
            readLegacyPins(deps.storage, bound),
          ]);
          if (!current(since)) return;
          legacy = legacyPins;
          if (record) {
            snapshot = record.snapshot;
            pending = record.pending;
            queued = new Map(record.queued);
            const unconfirmed = record.uncertain || pending !== null || queued.size > 0;
            set({
              mode: 'cloud',
              confirmedCloud: true,
              revision: snapshot.revision,
              uncertain: unconfirmed,
              error: unconfirmed ? 'unconfirmed' : null,
            });
          }
          set({ hydrated: true });
          publishPins();
        })();
        return hydrating;
      },

      refresh() {
        if (!bindContext(false)) return Promise.resolve();
        if (refreshing) {
          refreshAgain = true;
          return refreshing;
        }
        if (writing) {
          if (!afterWrite) {
            let resolve!: () => void;
            const promise = new Promise<void>((done) => (resolve = done));
            afterWrite = { promise, resolve };
          }
          return afterWrite.promise;
        }
        const since = generation;
        const run = runRefresh(since).finally(() => {
          if (current(since)) refreshing = null;
        });
        refreshing = run;
        return run;
      },

      invalidate: () => get().refresh(),
      retry: () => get().refresh(),

      async setPin(conversationId, wanted) {
        if (!bindContext()) return;
        const state = get();
        if (!canChangePins(state) || (state.pinned[conversationId] === true) === wanted) return;
        const since = generation;
        if (state.mode === 'legacy') {
          const next = { ...legacy };
          if (wanted) next[conversationId] = true;
          else delete next[conversationId];
          legacy = next;
          set({ busy: true });
          publishPins();
          await chain.write(legacyRecordKey(context!), JSON.stringify(legacy));
          if (current(since)) set({ busy: false });
          return;
        }
        queued.delete(conversationId);
        queued.set(conversationId, wanted);
        persist();
        publishPins();
        // while a write, a read or an unconfirmed write exists the change waits (stored) for its turn
        if (state.busy || state.syncing || state.uncertain || pending) return;
        await sendWrites(since, false);
      },

      togglePin(conversationId) {
        return get().setPin(conversationId, get().pinned[conversationId] !== true);
      },

      resetForContext() {
        clearMemory();
        context = null;
        contextKey = null;
        bindContext();
      },

      reset() {
        clearMemory();
        context = null;
        contextKey = null;
      },
    };
  });
}
