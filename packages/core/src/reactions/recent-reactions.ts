export interface RecentReaction {
  reactionTypeId: string;
  weight: number;
  lastUsedAt: number;
}

export const RECENT_REACTIONS_MAX = 64;
/** A use counts half as much after 14 days. */
export const RECENT_REACTION_HALF_LIFE_MS = 14 * 24 * 60 * 60 * 1000;
export const QUICK_REACTION_COUNT = 6;
export const PICKER_RECENT_COUNT = 12;

export function recentReactionScore(entry: RecentReaction, now: number): number {
  const age = Math.max(0, now - entry.lastUsedAt);
  return entry.weight * 0.5 ** (age / RECENT_REACTION_HALF_LIFE_MS);
}

/** Higher score first, then the more recent use, then catalogue order (ids not in it last). */
export function rankRecentReactions(
  entries: readonly RecentReaction[],
  now: number,
  catalogOrder: readonly string[] = [],
): RecentReaction[] {
  const position = (id: string) => {
    const at = catalogOrder.indexOf(id);
    return at === -1 ? Number.MAX_SAFE_INTEGER : at;
  };
  return [...entries].sort(
    (a, b) =>
      recentReactionScore(b, now) - recentReactionScore(a, now) ||
      b.lastUsedAt - a.lastUsedAt ||
      position(a.reactionTypeId) - position(b.reactionTypeId),
  );
}

/** One more use: weight 1 plus what is left of the old weight; the list is re-ranked and cut to 64. */
export function recordRecentReaction(
  entries: readonly RecentReaction[],
  reactionTypeId: string,
  now: number,
  catalogOrder: readonly string[] = [],
): RecentReaction[] {
  const previous = entries.find((e) => e.reactionTypeId === reactionTypeId);
  const used = { reactionTypeId, weight: 1 + (previous ? recentReactionScore(previous, now) : 0), lastUsedAt: now };
  const rest = entries.filter((e) => e.reactionTypeId !== reactionTypeId);
  return rankRecentReactions([used, ...rest], now, catalogOrder).slice(0, RECENT_REACTIONS_MAX);
}

/**
 * The six reactions of the quick row: the recent ones in rank order, then the catalogue's order, each once,
 * only types the catalogue offers now.
 */
export function quickReactionIds(
  rankedRecent: readonly RecentReaction[],
  selectableIds: readonly string[],
  count = QUICK_REACTION_COUNT,
): string[] {
  const offered = new Set(selectableIds);
  const ids = [...rankedRecent.map((e) => e.reactionTypeId).filter((id) => offered.has(id)), ...selectableIds];
  return [...new Set(ids)].slice(0, count);
}
