import type { SpaceCard } from '@lurq/schemas';
import { ISLAND_CAPABILITIES } from './island-capabilities.ts';
import type { IslandListState, IslandListStore } from './island-list-store.ts';
import {
  islandCapability,
  islandSendBlock,
  resolveIslandOwnership,
  type IslandOwnership,
  type IslandSendParts,
} from './island-ownership.ts';
import { spaceCardsAsGroups } from './island-summary.ts';

export function ownershipIn(state: IslandListState, id: string): IslandOwnership {
  return resolveIslandOwnership(state.groups, state.error, id, state.ownership);
}

/** One "1"/"0" per capability in list order: screens re-render only when this text changes. */
export function islandCapabilityBits(state: IslandListState, id: string): string {
  const ownership = ownershipIn(state, id);
  return ISLAND_CAPABILITIES.map((name) => (islandCapability(ownership, name) ? '1' : '0')).join('');
}

export function capabilityPredicate(bits: string): (name: string) => boolean {
  return (name) => {
    const index = (ISLAND_CAPABILITIES as readonly string[]).indexOf(name);
    return index >= 0 && bits[index] === '1';
  };
}

export function isCrossRegionGroupIn(state: IslandListState, id: string): boolean {
  const ownership = ownershipIn(state, id);
  return ownership.kind === 'listed' && !ownership.privateChat && !ownership.island.collaborationGroup;
}

export interface IslandChecks {
  getIslandOwnership(id: string): IslandOwnership;
  canUseIslandCapability(id: string, name: string): boolean;
  requireIslandCapability(id: string, name: string): boolean;
  requireIslandSend(id: string, parts: IslandSendParts): boolean;
  isCrossRegionGroup(id: string): boolean;
}

/** Checks against the island list as it stands now; refusals show their toast. */
export function createIslandChecks(
  store: IslandListStore,
  ui: { translate(key: string): string; toast(text: string): void },
): IslandChecks {
  const ownership = (id: string) => ownershipIn(store.getState(), id);
  return {
    getIslandOwnership: ownership,
    canUseIslandCapability: (id, name) => islandCapability(ownership(id), name),
    requireIslandCapability(id, name) {
      if (islandCapability(ownership(id), name)) return true;
      ui.toast(ui.translate('island.unsupported'));
      return false;
    },
    requireIslandSend(id, parts) {
      const block = islandSendBlock(ownership(id), parts);
      if (block === null) return true;
      ui.toast(ui.translate(block === 'textTooLong' ? 'island.textTooLong' : 'island.unsupported'));
      return false;
    },
    isCrossRegionGroup: (id) => isCrossRegionGroupIn(store.getState(), id),
  };
}

/** A new account's capabilities, seeded from its sign-in answer before the first island list load. */
export function seedIslandCapabilities(store: IslandListStore, spaces: readonly SpaceCard[]): void {
  store.getState().mergeCapabilities(spaceCardsAsGroups(spaces));
}
