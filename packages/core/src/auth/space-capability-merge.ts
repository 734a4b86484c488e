import type { SpaceCard } from '@lurq/schemas';

/**
 * Capability merge of one island: an incoming card with an older `capabilitiesVersion` (absent counts as -1)
 * than the previous snapshot keeps the previous capabilities, version and reachability.
 */
export function mergeSpaceCapabilities(previous: SpaceCard | undefined, incoming: SpaceCard): SpaceCard {
  if (!previous || previous.capabilitiesVersion === undefined) return incoming;
  if ((incoming.capabilitiesVersion ?? -1) >= previous.capabilitiesVersion) return incoming;
  const merged: SpaceCard = { ...incoming, capabilitiesVersion: previous.capabilitiesVersion };
  if (previous.capabilities !== undefined) merged.capabilities = previous.capabilities;
  else delete merged.capabilities;
  if (previous.reachable !== undefined) merged.reachable = previous.reachable;
  else delete merged.reachable;
  return merged;
}

export function mergeSpaceCards(previous: readonly SpaceCard[], incoming: readonly SpaceCard[]): SpaceCard[] {
  const bySpace = new Map(previous.map((card) => [card.spaceNo, card]));
  return incoming.map((card) => mergeSpaceCapabilities(bySpace.get(card.spaceNo), card));
}
