import {
  getCurrentEnvironment,
  quickBarAppNames,
  quickBarCatalogCache,
  type MiniAppCatalogScope,
  type QuickBarCatalogNames,
} from '@lurq/core';
import { useEffect, useMemo, useState } from 'react';
import { useCore } from '../../../app/feature-api/app-services';
import { useI18n } from '../../../ui/i18n/i18n';

const NONE: QuickBarCatalogNames = {};

/**
 * The names of the mini apps a chat's catalogue has (the island's in a group, the general one in a direct-AI
 * chat), so pins of apps made on the phone are named in the sheet even though the desktop cannot open them. The
 * last known names show at once and offline; the catalogue is read again when it is invalidated.
 */
export function useQuickBarCatalogNames(
  conversationId: string,
  kind: 'group' | 'dm',
  enabled: boolean,
): QuickBarCatalogNames {
  const core = useCore();
  const { locale } = useI18n();
  const catalog = core.miniAppCatalog;
  const scope: MiniAppCatalogScope = useMemo(
    () => (kind === 'group' ? { conversationId } : null),
    [conversationId, kind],
  );
  const [names, setNames] = useState<{ key: string; names: QuickBarCatalogNames }>({ key: '', names: NONE });
  const key = `${conversationId}|${kind}|${locale}|${enabled}`;
  useEffect(() => {
    const account = core.currentUserNo();
    if (!enabled || !account) return undefined;
    const cacheScope = { account, environment: getCurrentEnvironment() };
    let live = true;
    let known: QuickBarCatalogNames = NONE;
    const show = (next: QuickBarCatalogNames) => live && setNames({ key, names: next });
    const load = () => {
      const stale = catalog.peekStale(scope);
      if (stale) show({ ...known, ...quickBarAppNames(stale, locale) });
      catalog.list(scope).then(
        (items) => {
          if (!live) return;
          known = { ...known, ...quickBarAppNames(items, locale) };
          show(known);
          void quickBarCatalogCache.save(core.storage, cacheScope, known);
        },
        // the last known names stay; a later invalidation or reconnect reads again
        () => undefined,
      );
    };
    void quickBarCatalogCache.load(core.storage, cacheScope).then((cached) => {
      if (!live) return;
      known = cached;
      show(cached);
      load();
    });
    const stopCatalog = catalog.subscribe(() => {
      if (!catalog.peek(scope)) load();
    });
    const stopRetry = core.realtime.subscribeRetryNow(load);
    return () => {
      live = false;
      stopCatalog();
      stopRetry();
    };
  }, [catalog, core, enabled, key, locale, scope]);
  return names.key === key ? names.names : NONE;
}
