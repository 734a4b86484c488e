import {
  PICKER_RECENT_COUNT,
  quickReactionIds,
  rankRecentReactions,
  type ReactionOption,
  type RecentReaction,
} from '@lurq/core';
import { useEffect, useMemo } from 'react';
import { useStore } from 'zustand';
import { useAppServices, useCoreStore } from '../../../app/feature-api/app-services';
import { recentReactionsOf, recentScopeOf } from './reaction-services';

const NO_RECENT: readonly RecentReaction[] = [];

export interface ReactionChoices {
  /** The selectable types in catalogue order. */
  types: readonly ReactionOption[];
  /** The six of the quick row: recent ones first, then the catalogue's. */
  quick: readonly ReactionOption[];
  /** Up to 12 recent ones, for the full picker. */
  recent: readonly ReactionOption[];
}

/** What the menu offers to react with; the catalogue and the user's recent reactions load on first use. */
export function useReactionChoices(): ReactionChoices {
  const services = useAppServices();
  const types = useCoreStore('reactionCatalog', (s) => s.types);
  const scope = recentScopeOf(services.core);
  const recentStore = recentReactionsOf(services);
  const entries = useStore(recentStore, (s) => (scope ? (s.byScope[scope] ?? NO_RECENT) : NO_RECENT));
  useEffect(() => {
    void services.stores.reactionCatalog.getState().ensureReactionCatalog();
    if (scope) void recentStore.getState().hydrate(scope);
  }, [services, recentStore, scope]);
  return useMemo(() => {
    const byId = new Map(types.map((type) => [type.id, type]));
    const order = types.map((type) => type.id);
    // decay scales every score by the same factor, so the order holds at any moment: rank at the latest use
    const latestUse = Math.max(0, ...entries.map((e) => e.lastUsedAt));
    const ranked = rankRecentReactions(entries, latestUse, order);
    const pick = (ids: readonly string[]) => ids.flatMap((id) => byId.get(id) ?? []);
    return {
      types,
      quick: pick(quickReactionIds(ranked, order)),
      recent: pick(ranked.map((e) => e.reactionTypeId)).slice(0, PICKER_RECENT_COUNT),
    };
  }, [types, entries]);
}
