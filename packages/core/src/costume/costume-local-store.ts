import { createStore, type StoreApi } from 'zustand/vanilla';
import type { IslandMember } from '../islands/island-summary.ts';
import type { KeyValueStorage } from '../storage/key-value-storage.ts';

export type CostumeTarget = 'ai' | 'me';

/** What the user last saved here (`v`) and the server's value at that moment (`base`). */
export interface CostumeEntry {
  v: string;
  base: string | null;
}

export const COSTUME_FALLBACK_KEY = '@lurq/costume_fallback_v1';
export const COSTUME_EDITOR_INITIAL_KEY = '@lurq/costume_editor_initial_v1';

export const costumeEntryKey = (userNo: string, target: CostumeTarget, spaceNo: string) =>
  `${userNo}:${target}:${spaceNo}`;

export const costumeEditorInitialKey = (userNo: string, target: CostumeTarget, spaceNo: string) =>
  `${COSTUME_EDITOR_INITIAL_KEY}/${encodeURIComponent(userNo)}/${target}/${encodeURIComponent(spaceNo)}`;

/**
 * The avatar to show for a member with a just-saved costume: the local value while the server still reports
 * the value it had when the user saved, the server's value otherwise.
 */
export function resolveCostumeAvatar(
  entry: CostumeEntry | null | undefined,
  serverAvatar: string | null | undefined,
): string | null {
  if (!entry) return serverAvatar ?? null;
  if (serverAvatar === null || serverAvatar === undefined || serverAvatar === '') return entry.v;
  if (serverAvatar === entry.v) return serverAvatar;
  if (serverAvatar === entry.base) return entry.v;
  return serverAvatar;
}

function parseEntries(text: string | null): Record<string, CostumeEntry> {
  if (!text) return {};
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    return {};
  }
  if (typeof parsed !== 'object' || parsed === null || Array.isArray(parsed)) return {};
  const entries: Record<string, CostumeEntry> = {};
  for (const [key, value] of Object.entries(parsed)) {
    // An entry of the first version was the saved value alone.
    if (typeof value === 'string') entries[key] = { v: value, base: value };
    else if (typeof value === 'object' && value !== null && typeof (value as CostumeEntry).v === 'string') {
      const base = (value as { base?: unknown }).base;
      entries[key] = { v: (value as CostumeEntry).v, base: typeof base === 'string' ? base : null };
    }
  }
  return entries;
}

/**
 * The avatar an island shows now for its AI ("ai") or its first person ("me"), the member a saved costume
 * lands on in the conversation store.
 */
export function islandMemberAvatar(
  islands: readonly { spaceNo: string; members: readonly Pick<IslandMember, 'participantType' | 'avatar'>[] }[],
  spaceNo: string,
  target: CostumeTarget,
): string | null | undefined {
  const type = target === 'ai' ? 'AI_AGENT' : 'USER';
  return islands.find((island) => island.spaceNo === spaceNo)?.members.find((member) => member.participantType === type)
    ?.avatar;
}

export interface CostumeLocalState {
  entries: Readonly<Record<string, CostumeEntry>>;
  hydrated: boolean;
  /** Reads the stored entries once; entries made before that win over stored ones. */
  hydrate(): Promise<void>;
  /** Records a costume the signed-in user just saved for a member of an island; nothing without a user. */
  save(spaceNo: string, target: CostumeTarget, value: string): void;
  /** Follows the server once it reports a value that is neither the saved one nor the one it replaced. */
  reconcile(spaceNo: string, target: CostumeTarget, serverAvatar: string | null | undefined): void;
  reset(): void;
}

export type CostumeLocalStore = StoreApi<CostumeLocalState>;

export interface CostumeLocalDeps {
  storage: KeyValueStorage;
  currentUserNo(): string | null;
  /** The server's current avatar of the island's AI ("ai") or the user's own member ("me"), when known. */
  memberAvatar?(spaceNo: string, target: CostumeTarget): string | null | undefined;
}

/** `useCostumeLocalStore`: keeps a just-saved costume visible until the island list catches up. */
export function createCostumeLocalStore(deps: CostumeLocalDeps): CostumeLocalStore {
  let hydration: Promise<void> | null = null;
  let writes: Promise<void> = Promise.resolve();

  return createStore<CostumeLocalState>()((set, get) => {
    const persist = () => {
      const text = JSON.stringify(get().entries);
      // One write after another, in call order, so an older map never lands last.
      writes = writes.then(() => deps.storage.setItem(COSTUME_FALLBACK_KEY, text)).catch(() => undefined);
    };
    const putEntry = (key: string, entry: CostumeEntry) => {
      set((state) => ({ entries: { ...state.entries, [key]: entry } }));
      if (get().hydrated) persist();
    };

    return {
      entries: {},
      hydrated: false,

      hydrate() {
        if (get().hydrated) return Promise.resolve();
        hydration ??= deps.storage.getItem(COSTUME_FALLBACK_KEY).then((text) => {
          hydration = null;
          if (get().hydrated) return;
          const stored = parseEntries(text);
          const madeMeanwhile = Object.keys(get().entries).length > 0;
          set((state) => ({ entries: { ...stored, ...state.entries }, hydrated: true }));
          if (madeMeanwhile) persist();
        });
        return hydration;
      },

      save(spaceNo, target, value) {
        const userNo = deps.currentUserNo();
        if (!userNo) return;
        const base = deps.memberAvatar?.(spaceNo, target);
        putEntry(costumeEntryKey(userNo, target, spaceNo), { v: value, base: base ?? null });
      },

      reconcile(spaceNo, target, serverAvatar) {
        const userNo = deps.currentUserNo();
        if (!userNo || serverAvatar === null || serverAvatar === undefined || serverAvatar === '') return;
        const key = costumeEntryKey(userNo, target, spaceNo);
        const entry = get().entries[key];
        if (!entry || serverAvatar === entry.v || serverAvatar === entry.base) return;
        putEntry(key, { v: serverAvatar, base: serverAvatar });
      },

      reset() {
        hydration = null;
        set({ entries: {}, hydrated: false });
      },
    };
  });
}

/** The signed-in user's entry for a member of an island. */
export function getCostumeEntry(
  store: CostumeLocalStore,
  userNo: string | null,
  spaceNo: string,
  target: CostumeTarget,
): CostumeEntry | null {
  if (!userNo) return null;
  return store.getState().entries[costumeEntryKey(userNo, target, spaceNo)] ?? null;
}

/** The costume the user last saved for this member, after the stored entries were read. */
export async function loadLocalCostume(
  store: CostumeLocalStore,
  userNo: string | null,
  spaceNo: string,
  target: CostumeTarget,
): Promise<string | null> {
  await store.getState().hydrate();
  return getCostumeEntry(store, userNo, spaceNo, target)?.v ?? null;
}

export async function loadCostumeEditorInitial(
  storage: KeyValueStorage,
  userNo: string,
  spaceNo: string,
  target: CostumeTarget,
): Promise<string | null> {
  return storage.getItem(costumeEditorInitialKey(userNo, target, spaceNo));
}

export async function saveCostumeEditorInitial(
  storage: KeyValueStorage,
  userNo: string,
  spaceNo: string,
  target: CostumeTarget,
  value: string,
): Promise<void> {
  await storage.setItem(costumeEditorInitialKey(userNo, target, spaceNo), value);
}
