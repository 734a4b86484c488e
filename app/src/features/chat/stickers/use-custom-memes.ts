import { asCustomMeme } from '@lurq/core';
import type { Meme } from '@lurq/schemas';
import { useCallback, useEffect, useRef, useState } from 'react';
import { useStore } from 'zustand';
import { useAppServices } from '../../../app/feature-api/app-services';
import { useMessaging } from '../../../app/feature-api/messaging-hooks';
import { useI18n } from '../../../ui/i18n/i18n';
import { showToast } from '../../../ui/toast/toast-store';

/**
 * The custom tab's list: the cached one at once, then the server's (custom memes added meanwhile stay in front);
 * moving and deleting go to the server first and change the list only when it agreed.
 */
export function useCustomMemes(active: boolean) {
  const { stores } = useAppServices();
  const messaging = useMessaging();
  const { t } = useI18n();
  const store = stores.customMemes;
  const memes = useStore(store, (s) => s.memes);
  const loaded = useStore(store, (s) => s.loaded);
  const [refreshing, setRefreshing] = useState<number | null>(null);
  const [busy, setBusy] = useState(false);
  const busyRef = useRef(false);

  useEffect(() => {
    if (!active) return undefined;
    let live = true;
    const started = Date.now();
    void (async () => {
      setRefreshing(started);
      const cached = await store.getState().load();
      const before = new Set(cached.map((m) => m.id));
      try {
        const groups = await messaging.imApi.memes.catalog();
        if (!live) return;
        const server = (groups.find((g) => g.custom)?.memes ?? []).map(asCustomMeme);
        const current = store.getState().memes;
        // added while the list was asked for: not in the cache then, not yet in the server's answer
        const added = current.filter((m) => !before.has(m.id) && !server.some((s) => s.id === m.id));
        await store.getState().save([...added, ...server]);
      } catch (error) {
        if (!live) return;
        const text = messaging.islandErrors.handleIslandError(error, 'message');
        if (text) showToast(text);
      } finally {
        if (live) setRefreshing((current) => (current === started ? null : current));
      }
    })();
    return () => {
      live = false;
    };
  }, [active, messaging, store]);

  const run = useCallback(
    async (call: () => Promise<void>, onDone: () => Promise<void>, successKey: string | null, failureKey: string) => {
      if (busyRef.current) return false;
      busyRef.current = true;
      setBusy(true);
      try {
        await call();
        await onDone();
        if (successKey) showToast(t(successKey));
        return true;
      } catch (error) {
        showToast(messaging.islandErrors.handleIslandError(error, 'message') ?? t(failureKey));
        return false;
      } finally {
        busyRef.current = false;
        setBusy(false);
      }
    },
    [messaging, t],
  );

  const moveToFront = (meme: Meme) =>
    run(
      () => messaging.imApi.memes.moveToFront(meme.id),
      () => store.getState().moveToFront(meme.id),
      null,
      'chat.customMemeMoveFailed',
    );
  const remove = (meme: Meme) =>
    run(
      () => messaging.imApi.memes.remove(meme.id),
      () => store.getState().remove(meme.id),
      'chat.customMemeDeleteSucceeded',
      'chat.customMemeDeleteFailed',
    );

  return { memes, loading: refreshing !== null && !loaded && memes.length === 0, busy, moveToFront, remove };
}
