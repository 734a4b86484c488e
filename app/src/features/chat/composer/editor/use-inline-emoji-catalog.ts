import { createInlineEmojiCatalog, type InlineEmojiCatalog } from '@lurq/core';
import { useEffect, useMemo } from 'react';
import { useAppServices, useCoreStore } from '../../../../app/feature-api/app-services';

/**
 * The inline emoji pictures: `catalog` draws every token still known (retired ones too), `selectable` is what the
 * picker offers. Loads the catalogue once when first needed.
 */
export function useInlineEmojiCatalogs(): { catalog: InlineEmojiCatalog; selectable: InlineEmojiCatalog } {
  const { stores } = useAppServices();
  const knownTypes = useCoreStore('reactionCatalog', (s) => s.knownTypes);
  const types = useCoreStore('reactionCatalog', (s) => s.types);
  useEffect(() => {
    void stores.reactionCatalog.getState().ensureReactionCatalog();
  }, [stores]);
  const catalog = useMemo(() => createInlineEmojiCatalog(knownTypes), [knownTypes]);
  const selectable = useMemo(() => createInlineEmojiCatalog(types), [types]);
  return { catalog, selectable };
}
