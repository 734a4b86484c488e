import type { SpaceCard } from '@lurq/schemas';

/**
 * The island list's side of sign-in: the island model installs its store here. Until then the calls do
 * nothing, which leaves every island in the "unloaded" capability state.
 */
export interface IslandCapabilityView {
  /** Forget the loaded list (another account, or none). */
  invalidate(): void;
  /** Load the capability view from the session's space cards (before the first island list load). */
  loadFromSpaces(spaces: readonly SpaceCard[]): void;
}

/** The own-profile store's reset on account changes. */
export interface OwnProfileInvalidation {
  invalidate(): void;
}

const inert = { invalidate() {}, loadFromSpaces() {} };

let islandView: IslandCapabilityView = inert;
let ownProfile: OwnProfileInvalidation = inert;

export function configureIslandCapabilityView(view: IslandCapabilityView | null): void {
  islandView = view ?? inert;
}

export function configureOwnProfileInvalidation(target: OwnProfileInvalidation | null): void {
  ownProfile = target ?? inert;
}

export const getIslandCapabilityView = (): IslandCapabilityView => islandView;
export const getOwnProfileInvalidation = (): OwnProfileInvalidation => ownProfile;
