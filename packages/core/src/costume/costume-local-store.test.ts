import { describe, expect, it } from 'vitest';
import { createKeyValueStorage, createMemoryStorage } from '../storage/key-value-storage.ts';
import {
  COSTUME_FALLBACK_KEY,
  createCostumeLocalStore,
  getCostumeEntry,
  islandMemberAvatar,
  loadCostumeEditorInitial,
  resolveCostumeAvatar,
  saveCostumeEditorInitial,
} from './costume-local-store.ts';

const OLD = '{"type":"octo","body":"c01"}';
const NEW = '{"type":"octo","body":"c10","hat":"h03"}';
const THIRD = '{"type":"octo","body":"c02"}';

function setup(initial: Record<string, string> = {}, user: string | null = '100001') {
  const memory = createMemoryStorage(initial);
  const storage = createKeyValueStorage(() => memory);
  // The conversation store's islands: the look a save replaces is read from the member it lands on.
  const islands = [
    {
      spaceNo: '1002',
      members: [
        { participantType: 'USER' as const, avatar: 'preset:7-1' },
        { participantType: 'AI_AGENT' as const, avatar: OLD },
      ],
    },
  ];
  const store = createCostumeLocalStore({
    storage,
    currentUserNo: () => user,
    memberAvatar: (spaceNo, target) => islandMemberAvatar(islands, spaceNo, target),
  });
  const flush = () => new Promise((resolve) => setTimeout(resolve, 0));
  return { memory, storage, store, flush };
}

describe('which avatar to show', () => {
  it.each([
    ['no local entry', null, OLD, OLD],
    ['no server value', { v: NEW, base: OLD }, null, NEW],
    ['the server caught up', { v: NEW, base: OLD }, NEW, NEW],
    ['the server still has the old value', { v: NEW, base: OLD }, OLD, NEW],
    ['someone changed it elsewhere', { v: NEW, base: OLD }, THIRD, THIRD],
  ])('%s', (_, entry, server, shown) => {
    expect(resolveCostumeAvatar(entry, server)).toBe(shown);
  });
});

describe('local costume store', () => {
  it('keeps the new look while the list reports the old one, then follows a third value', async () => {
    const { store, memory, flush } = setup();
    await store.getState().hydrate();
    store.getState().save('1002', 'ai', NEW);
    const entry = () => getCostumeEntry(store, '100001', '1002', 'ai');
    expect(entry()).toEqual({ v: NEW, base: OLD });

    store.getState().reconcile('1002', 'ai', OLD);
    expect(resolveCostumeAvatar(entry(), OLD)).toBe(NEW);

    store.getState().reconcile('1002', 'ai', THIRD);
    expect(entry()).toEqual({ v: THIRD, base: THIRD });
    expect(resolveCostumeAvatar(entry(), THIRD)).toBe(THIRD);
    await flush();
    expect(JSON.parse(memory.dump()[COSTUME_FALLBACK_KEY]!)).toEqual({ '100001:ai:1002': { v: THIRD, base: THIRD } });
  });

  it('reads old plain entries, and entries made before hydration win over stored ones', async () => {
    const stored = JSON.stringify({ '100001:me:1001': NEW, '100001:ai:1002': { v: OLD, base: null }, bad: 5 });
    const { store, memory, flush } = setup({ [COSTUME_FALLBACK_KEY]: stored });
    store.getState().save('1002', 'ai', NEW);
    await store.getState().hydrate();
    expect(store.getState().entries).toEqual({
      '100001:me:1001': { v: NEW, base: NEW },
      '100001:ai:1002': { v: NEW, base: OLD },
    });
    await flush();
    expect(JSON.parse(memory.dump()[COSTUME_FALLBACK_KEY]!)['100001:ai:1002']).toEqual({ v: NEW, base: OLD });
  });

  it('saves nothing without a signed-in user and forgets memory on reset', async () => {
    const signedOut = setup({}, null);
    signedOut.store.getState().save('1002', 'ai', NEW);
    expect(signedOut.store.getState().entries).toEqual({});

    const { store } = setup({ [COSTUME_FALLBACK_KEY]: JSON.stringify({ '100001:ai:1002': NEW }) });
    await store.getState().hydrate();
    store.getState().reset();
    expect(store.getState()).toMatchObject({ entries: {}, hydrated: false });
    await store.getState().hydrate();
    expect(getCostumeEntry(store, '100001', '1002', 'ai')?.v).toBe(NEW);
  });

  it('keeps the editor start value per user, target and island', async () => {
    const { storage, memory } = setup();
    await saveCostumeEditorInitial(storage, 'u/1', '10 02', 'me', NEW);
    expect(Object.keys(memory.dump())).toEqual(['@lurq/costume_editor_initial_v1/u%2F1/me/10%2002']);
    expect(await loadCostumeEditorInitial(storage, 'u/1', '10 02', 'me')).toBe(NEW);
    expect(await loadCostumeEditorInitial(storage, 'u/1', '10 02', 'ai')).toBeNull();
  });
});
