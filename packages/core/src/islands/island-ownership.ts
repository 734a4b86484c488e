import { BASE_ISLAND_CAPABILITIES, COLLABORATION_WRITE_FOLDS } from './island-capabilities.ts';
import type { IslandSummary } from './island-summary.ts';

export type IslandOwnership =
  | { kind: 'failed' }
  | { kind: 'unloaded' }
  | { kind: 'unknown' }
  | { kind: 'ordinary'; island: IslandSummary }
  | { kind: 'listed'; island: IslandSummary; privateChat: boolean };

/** Conversation id -> space number, for the group and private AI chats of listed islands. */
export type IslandAliases = Readonly<Record<string, string>>;

export function resolveIslandOwnership(
  islands: readonly IslandSummary[] | null,
  failed: boolean,
  id: string,
  aliases: IslandAliases,
): IslandOwnership {
  if (!islands) return failed ? { kind: 'failed' } : { kind: 'unloaded' };
  const aliasSpace = Object.prototype.hasOwnProperty.call(aliases, id) ? aliases[id] : undefined;
  const island = islands.find(
    (candidate) =>
      candidate.conversationId === id ||
      candidate.directAi?.conversationId === id ||
      candidate.spaceNo === id ||
      (aliasSpace !== undefined && candidate.spaceNo === aliasSpace),
  );
  if (!island) return { kind: 'unknown' };
  if (!island.capabilities && !island.remote) return { kind: 'ordinary', island };
  const ownId = id === island.conversationId || id === island.spaceNo;
  return { kind: 'listed', island, privateChat: !island.collaborationGroup && !ownId };
}

export function islandCapability(ownership: IslandOwnership, name: string): boolean {
  let wanted = name;
  if (ownership.kind === 'listed' && ownership.island.collaborationGroup) {
    wanted = COLLABORATION_WRITE_FOLDS[name] ?? name;
  }
  switch (ownership.kind) {
    case 'unloaded':
    case 'failed':
      return BASE_ISLAND_CAPABILITIES.has(wanted);
    case 'listed': {
      const list = ownership.island.capabilities ?? [];
      if (ownership.privateChat) {
        return (wanted === 'direct_ai' || wanted === 'text') && list.includes(wanted);
      }
      return list.includes(wanted);
    }
    default:
      return true;
  }
}

export interface IslandSendParts {
  text?: string;
  quote?: boolean;
  media?: readonly { kind: 'image' | 'video' | 'voice' }[];
}

export type IslandSendBlock = 'unsupported' | 'textTooLong' | null;

export const ISLAND_TEXT_LIMIT = 4000;

export function codePointLength(text: string): number {
  let count = 0;
  for (const _ of text) count += 1;
  return count;
}

export function islandSendBlock(ownership: IslandOwnership, parts: IslandSendParts): IslandSendBlock {
  const needed: string[] = [];
  if (parts.text) needed.push('text');
  if (parts.quote) needed.push('quote');
  for (const item of parts.media ?? []) needed.push(item.kind);
  if (needed.some((name) => !islandCapability(ownership, name))) return 'unsupported';
  if (ownership.kind === 'listed' && parts.text && codePointLength(parts.text) > ISLAND_TEXT_LIMIT) {
    return 'textTooLong';
  }
  return null;
}

interface CapabilityFields {
  capabilities?: string[];
  capabilitiesVersion?: number;
  reachable?: boolean;
}

/** An older capability list (absent version counts as -1) never replaces a newer one; islands and space cards alike. */
export function mergeCapabilityFields<T extends CapabilityFields>(previous: T | undefined, next: T): T {
  if (!previous || previous.capabilitiesVersion === undefined) return next;
  if ((next.capabilitiesVersion ?? -1) >= previous.capabilitiesVersion) return next;
  const merged: T = { ...next, capabilitiesVersion: previous.capabilitiesVersion };
  if (previous.capabilities !== undefined) merged.capabilities = previous.capabilities;
  else delete merged.capabilities;
  if (previous.reachable !== undefined) merged.reachable = previous.reachable;
  else delete merged.reachable;
  return merged;
}

export const mergeIslandCapabilities = (previous: IslandSummary | undefined, next: IslandSummary): IslandSummary =>
  mergeCapabilityFields(previous, next);

export const isCrossRegionIsland = (ownership: IslandOwnership): boolean =>
  ownership.kind === 'listed' && !ownership.island.collaborationGroup;

export const canFavoriteIslandMessage = (messageType: string, crossRegion: boolean): boolean =>
  !crossRegion || messageType === 'TEXT';

export interface FavoriteItemLike {
  type?: string | null;
  itemType?: string | null;
  payloadJson?: unknown;
  contentText?: string | null;
}

function favoriteText(item: FavoriteItemLike): string {
  const payload = item.payloadJson;
  if (typeof payload === 'object' && payload !== null) {
    const text = (payload as Record<string, unknown>).text;
    if (typeof text === 'string') return text;
  }
  return item.contentText ?? '';
}

export function islandFavoriteSendBlock(ownership: IslandOwnership, item: FavoriteItemLike): IslandSendBlock {
  if (!islandCapability(ownership, 'favorite')) return 'unsupported';
  if (!isCrossRegionIsland(ownership)) return null;
  const type = item.type ?? item.itemType;
  if (type !== 'TEXT' || !islandCapability(ownership, 'text')) return 'unsupported';
  return islandSendBlock(ownership, { text: favoriteText(item) });
}
