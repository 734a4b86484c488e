import {
  getCurrentEnvironment,
  rankRecentReactions,
  recentReactionsScope,
  type InlineEmoji,
  type InlineEmojiCatalog,
} from '@lurq/core';
import { useCallback, useEffect, useState } from 'react';
import { useAppServices, useAuthView } from '../../../../app/feature-api/app-services';

/**
 * The emoji the user used lately (environment and user), ranked once each time the picker opens so the rows do
 * not move under the pointer; a choice is recorded for next time.
 */
export function useRecentInlineEmoji(open: boolean, selectable: InlineEmojiCatalog) {
  const { stores } = useAppServices();
  const userNo = useAuthView((view) => view.session?.userNo ?? null);
  const scope = userNo ? recentReactionsScope(getCurrentEnvironment(), userNo) : null;
  const [emoji, setEmoji] = useState<InlineEmoji[]>([]);

  useEffect(() => {
    if (!open || !scope) return undefined;
    let live = true;
    void stores.recentReactions
      .getState()
      .hydrate(scope)
      .then((entries) => {
        if (!live) return;
        const byId = new Map(selectable.emoji.map((entry) => [entry.id, entry]));
        const ranked = rankRecentReactions(entries, Date.now(), [...byId.keys()]);
        setEmoji(ranked.flatMap((entry) => byId.get(entry.reactionTypeId) ?? []));
      });
    return () => {
      live = false;
    };
  }, [open, scope, selectable, stores]);

  const record = useCallback(
    (id: string) => {
      if (scope) {
        void stores.recentReactions.getState().record(
          scope,
          id,
          selectable.emoji.map((entry) => entry.id),
        );
      }
    },
    [scope, selectable, stores],
  );

  return { emoji, record };
}
