import { useEffect } from 'react';
import { useAppServices, useAuthView } from '../../../app/feature-api/app-services';

/** The preset sticker groups: the cached copy at start, the server's once signed in. */
export function useStickerCatalogueRefresh(): void {
  const { stores } = useAppServices();
  const authed = useAuthView((view) => view.status === 'authed');
  useEffect(() => {
    void stores.memeCatalog.getState().hydrate();
  }, [stores.memeCatalog]);
  useEffect(() => {
    if (authed) void stores.memeCatalog.getState().ensure();
  }, [authed, stores.memeCatalog]);
}
