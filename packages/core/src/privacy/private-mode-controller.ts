import { PRIVATE_MODE_SWITCHES, type PrivateModeChanges, type PrivateModeSettings } from '@lurq/schemas';
import { createStore, type StoreApi } from 'zustand/vanilla';
import type { PrivacyApi } from './privacy-api.ts';
import { PrivacyError } from './privacy-errors.ts';

/** What the controller holds for one scope (API base URL and user). */
export interface PrivateModeSnapshot {
  /** The scope these values belong to; null before the first operation and after a reset. */
  scope: string | null;
  settings: PrivateModeSettings | null;
  /** The settings are confirmed by the server for this scope and no read is running. */
  ready: boolean;
  saving: boolean;
  failed: boolean;
  /** Island number to whether a member took it out of the island game; unset while unknown. */
  islands: Readonly<Record<string, boolean>>;
  /** Raised on every island invalidation. */
  revision: number;
  invalidatedSpaceNo: string | null;
}

export interface PrivateModeState extends PrivateModeSnapshot {
  /** Reads the settings; joins a running read unless `force`. Never rejects (a failure sets `failed`). */
  refresh(force?: boolean): Promise<void>;
  /** Reads one island's flag; joins a running read of that island. Never rejects. */
  refreshIsland(spaceNo: string): Promise<void>;
  /** Drops the running read, marks the settings unconfirmed and forgets every island flag. */
  invalidate(): void;
  /** Forgets one island's flag, or every island's without an argument. */
  invalidateIsland(spaceNo?: string | null): void;
  /**
   * Saves the changes against the held version. Rejects with PrivacyError "unavailable" (no confirmed settings,
   * or a save in flight), "unconfirmed" (the answer does not show the change), or the request's own error; every
   * failure re-reads the settings first.
   */
  update(changes: PrivateModeChanges): Promise<PrivateModeSettings>;
  reset(): void;
}

export type PrivateModeController = StoreApi<PrivateModeState> & {
  /** The scope of the signed-in user now (null while nobody is signed in). */
  currentScope(): string | null;
};

export interface PrivateModeControllerDeps {
  api: PrivacyApi;
  currentScope(): string | null;
}

/** While signed in, the API base URL, ":" and the user number; otherwise null. */
export function privateModeScope(apiBaseUrl: string, userNo: string | null): string | null {
  return userNo ? `${apiBaseUrl}:${userNo}` : null;
}

const emptySnapshot = {
  settings: null,
  ready: false,
  saving: false,
  failed: false,
  islands: {},
  invalidatedSpaceNo: null,
} satisfies Omit<PrivateModeSnapshot, 'scope' | 'revision'>;

interface Run {
  promise: Promise<void>;
}

const confirms = (answer: PrivateModeSettings, sentVersion: number, changes: PrivateModeChanges) =>
  answer.version > sentVersion &&
  PRIVATE_MODE_SWITCHES.every((name) => changes[name] === undefined || answer[name] === changes[name]);

/**
 * `createPrivateModeController`: the signed-in user's private-mode settings with optimistic-concurrency saves.
 * Every operation first checks the scope; a new scope clears everything, and answers of an older scope or
 * generation are dropped.
 */
export function createPrivateModeController(deps: PrivateModeControllerDeps): PrivateModeController {
  let generation = 0;
  let refreshRun: Run | null = null;
  let readsStarted = 0;
  let islandEpoch = 0;
  const islandGenerations = new Map<string, number>();
  const islandRuns = new Map<string, Run>();

  const store = createStore<PrivateModeState>()((set, get) => {
    function resetTo(scope: string | null): void {
      generation += 1;
      islandEpoch += 1;
      refreshRun = null;
      islandRuns.clear();
      islandGenerations.clear();
      set({ ...emptySnapshot, scope, revision: get().revision + 1 });
    }

    function ensureScope(): string | null {
      const scope = deps.currentScope();
      if (scope !== get().scope) resetTo(scope);
      return scope;
    }

    function accept(answer: PrivateModeSettings): void {
      const held = get().settings;
      if (held && answer.version < held.version) set({ failed: true });
      else set({ settings: answer, ready: true, failed: false });
    }

    const withoutIsland = (spaceNo: string) =>
      Object.fromEntries(Object.entries(get().islands).filter(([key]) => key !== spaceNo));

    return {
      scope: null,
      revision: 0,
      ...emptySnapshot,

      refresh(force = false) {
        const scope = ensureScope();
        if (!scope) return Promise.resolve();
        if (refreshRun && !force) return refreshRun.promise;
        const started = generation;
        const run: Run = { promise: Promise.resolve() };
        refreshRun = run;
        readsStarted += 1;
        const current = () => refreshRun === run && generation === started && deps.currentScope() === scope;
        set({ ready: false, failed: false });
        run.promise = (async () => {
          try {
            const answer = await deps.api.read({ isContextCurrent: current });
            if (current()) accept(answer);
          } catch {
            if (current()) set({ failed: true });
          } finally {
            if (refreshRun === run) refreshRun = null;
          }
        })();
        return run.promise;
      },

      refreshIsland(spaceNo) {
        const scope = ensureScope();
        if (!scope) return Promise.resolve();
        const running = islandRuns.get(spaceNo);
        if (running) return running.promise;
        const started = { generation, epoch: islandEpoch, island: islandGenerations.get(spaceNo) ?? 0 };
        const run: Run = { promise: Promise.resolve() };
        islandRuns.set(spaceNo, run);
        const current = () =>
          islandRuns.get(spaceNo) === run &&
          generation === started.generation &&
          islandEpoch === started.epoch &&
          (islandGenerations.get(spaceNo) ?? 0) === started.island &&
          deps.currentScope() === scope;
        run.promise = (async () => {
          try {
            const answer = await deps.api.island(spaceNo, { isContextCurrent: current });
            if (!current()) return;
            if (answer.spaceNo === spaceNo)
              set({ islands: { ...get().islands, [spaceNo]: answer.protectedByPrivateMode } });
            else set({ islands: withoutIsland(spaceNo) });
          } catch {
            if (current()) set({ islands: withoutIsland(spaceNo) });
          } finally {
            if (islandRuns.get(spaceNo) === run) islandRuns.delete(spaceNo);
          }
        })();
        return run.promise;
      },

      invalidate() {
        ensureScope();
        refreshRun = null;
        set({ ready: false });
        get().invalidateIsland();
      },

      invalidateIsland(spaceNo = null) {
        ensureScope();
        if (spaceNo === null) {
          islandEpoch += 1;
          islandRuns.clear();
          set({ islands: {}, revision: get().revision + 1, invalidatedSpaceNo: null });
          return;
        }
        islandGenerations.set(spaceNo, (islandGenerations.get(spaceNo) ?? 0) + 1);
        islandRuns.delete(spaceNo);
        set({ islands: withoutIsland(spaceNo), revision: get().revision + 1, invalidatedSpaceNo: spaceNo });
      },

      async update(changes) {
        const scope = ensureScope();
        const { settings, ready, saving } = get();
        if (!scope || !settings || !ready || saving) throw new PrivacyError('unavailable');
        const started = generation;
        const sentVersion = settings.version;
        const readsBefore = readsStarted;
        const current = () => generation === started && deps.currentScope() === scope;
        set({ saving: true });
        try {
          const answer = await deps.api.update(
            { expectedVersion: sentVersion, ...changes },
            { isContextCurrent: current },
          );
          if (!confirms(answer, sentVersion, changes)) throw new PrivacyError('unconfirmed');
          if (current()) {
            set({ saving: false });
            // A read that started during the save may hold an older picture; read again rather than guess.
            if (readsStarted !== readsBefore) await get().refresh(true);
            else accept(answer);
            get().invalidateIsland();
          }
          return answer;
        } catch (error) {
          if (current()) {
            set({ saving: false });
            await get().refresh(true);
            const held = get().settings;
            if (current() && (!held || held.version <= sentVersion)) set({ ready: false, failed: true });
          }
          throw error;
        }
      },

      reset() {
        resetTo(null);
      },
    };
  });

  return Object.assign(store, { currentScope: deps.currentScope });
}
