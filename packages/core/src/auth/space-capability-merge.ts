import type { SpaceCard } from '@lurq/schemas';
import { mergeCapabilityFields } from '../islands/island-ownership.ts';

/**
 * Capability merge of one island card: an incoming card with an older `capabilitiesVersion` than the previous one
 * keeps the previous capabilities, version and reachability.
 */
export const mergeSpaceCapabilities = (previous: SpaceCard | undefined, incoming: SpaceCard): SpaceCard =>
  mergeCapabilityFields(previous, incoming);

export function mergeSpaceCards(previous: readonly SpaceCard[], incoming: readonly SpaceCard[]): SpaceCard[] {
  const bySpace = new Map(previous.map((card) => [card.spaceNo, card]));
  return incoming.map((card) => mergeSpaceCapabilities(bySpace.get(card.spaceNo), card));
}
