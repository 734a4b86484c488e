import { costumeEntryKey, resolveCostumeAvatar, type CostumeLocalStore, type CostumeTarget } from '@lurq/core';
import { useEffect } from 'react';
import { useStore } from 'zustand';

/**
 * `useCostumeAvatar`: the avatar to show for the island's octopus ("ai") or the user's own member ("me"): a
 * costume the user just saved wins until the server reports it or a third value. Hydrates the store once and
 * lets the store follow the server.
 */
export function useCostumeAvatar(
  store: CostumeLocalStore,
  userNo: string | null,
  spaceNo: string | null | undefined,
  target: CostumeTarget,
  serverAvatar: string | null | undefined,
): string | null {
  const key = userNo && spaceNo ? costumeEntryKey(userNo, target, spaceNo) : null;
  const entry = useStore(store, (state) => (key ? (state.entries[key] ?? null) : null));
  const hydrated = useStore(store, (state) => state.hydrated);
  useEffect(() => {
    if (!hydrated) void store.getState().hydrate();
  }, [hydrated, store]);
  useEffect(() => {
    if (spaceNo && hydrated) store.getState().reconcile(spaceNo, target, serverAvatar);
  }, [store, spaceNo, target, serverAvatar, hydrated]);
  return resolveCostumeAvatar(entry, serverAvatar);
}
