import { KNOWN_ANALYTICS_EVENTS } from '@lurq/core';
import type { ComponentType } from 'react';
import type { RouteFile } from '../route-table';
import type { FeatureRegistry } from '../feature-api/app-services';
import { LIFECYCLE_SLOTS, type LifecycleSlot } from '../feature-api/lifecycle-slots';
import type {
  CardActionHandler,
  EmbeddedChatProps,
  FeatureManifest,
  FeatureRoute,
  ProfileAvatarLinkProps,
} from '../feature-api/feature-manifest';

const byOrder = <T extends { order?: number }>(items: T[]): T[] =>
  items
    .map((item, index) => ({ item, index }))
    .sort((a, b) => (a.item.order ?? 0) - (b.item.order ?? 0) || a.index - b.index)
    .map(({ item }) => item);

function requireUnique(kind: string, seen: Set<string>, id: string, feature: string): void {
  if (seen.has(id)) throw new Error(`${kind} "${id}" is declared twice (again by the feature "${feature}")`);
  seen.add(id);
}

/**
 * Collects what the manifests declare. Two features claiming one route, card action, entry id or the split
 * pane's chat, or an analytics name outside the core table, is a programming error and fails the start.
 */
export function createFeatureRegistry(
  manifests: readonly FeatureManifest[],
  appRoutes: ReadonlyMap<RouteFile, FeatureRoute> = new Map(),
): FeatureRegistry {
  const names = new Set<string>();
  const routes = new Map(appRoutes);
  const lifecycles = new Map<LifecycleSlot, (() => void)[]>(LIFECYCLE_SLOTS.map((slot) => [slot, []]));
  const cardActions = new Map<string, CardActionHandler>();
  const entryIds = new Set<string>();
  const analytics = new Set<string>();
  const textKeys: string[] = [];
  let splitPaneChat: ComponentType<EmbeddedChatProps> | null = null;
  let profileAvatarLink: ComponentType<ProfileAvatarLinkProps> | null = null;
  const registry = {
    realtime: [] as FeatureRegistry['realtime'][number][],
    storeDefinitions: [] as FeatureRegistry['storeDefinitions'][number][],
    listHeaderSlots: [] as NonNullable<NonNullable<FeatureManifest['entries']>['listHeaderSlots']>[number][],
    chatHeaderEntries: [] as NonNullable<NonNullable<FeatureManifest['entries']>['chatHeaderEntries']>[number][],
    quickBarEntries: [] as NonNullable<NonNullable<FeatureManifest['entries']>['quickBarEntries']>[number][],
    profileSections: [] as NonNullable<NonNullable<FeatureManifest['entries']>['profileSections']>[number][],
    islandSettingsPages: [] as NonNullable<NonNullable<FeatureManifest['entries']>['islandSettingsPages']>[number][],
  };

  for (const manifest of manifests) {
    const feature = manifest.name;
    requireUnique('feature', names, feature, feature);
    for (const [file, route] of Object.entries(manifest.routes ?? {}) as [RouteFile, FeatureRoute][]) {
      if (routes.has(file)) throw new Error(`route "${file}" is declared twice (again by the feature "${feature}")`);
      routes.set(file, route);
    }
    for (const [slot, hook] of Object.entries(manifest.lifecycles ?? {}) as [LifecycleSlot, () => void][]) {
      const list = lifecycles.get(slot);
      if (!list) throw new Error(`unknown lifecycle slot "${slot}" (feature "${feature}")`);
      list.push(hook);
    }
    registry.realtime.push(...(manifest.realtime ?? []));
    if (manifest.stores) registry.storeDefinitions.push(manifest.stores);
    for (const name of manifest.analytics ?? []) {
      if (!KNOWN_ANALYTICS_EVENTS.has(name))
        throw new Error(`unknown analytics event "${name}" (feature "${feature}")`);
      analytics.add(name);
    }
    textKeys.push(...(manifest.textKeys ?? []));
    const entries = manifest.entries ?? {};
    for (const slot of entries.listHeaderSlots ?? []) requireUnique('entry', entryIds, slot.id, feature);
    for (const entry of entries.chatHeaderEntries ?? []) requireUnique('entry', entryIds, entry.id, feature);
    for (const entry of entries.quickBarEntries ?? []) requireUnique('entry', entryIds, entry.id, feature);
    for (const entry of entries.profileSections ?? []) requireUnique('entry', entryIds, entry.id, feature);
    for (const page of entries.islandSettingsPages ?? []) requireUnique('entry', entryIds, page.id, feature);
    registry.listHeaderSlots.push(...(entries.listHeaderSlots ?? []));
    registry.chatHeaderEntries.push(...(entries.chatHeaderEntries ?? []));
    registry.quickBarEntries.push(...(entries.quickBarEntries ?? []));
    registry.profileSections.push(...(entries.profileSections ?? []));
    registry.islandSettingsPages.push(...(entries.islandSettingsPages ?? []));
    for (const [type, handler] of Object.entries(entries.cardActions ?? {})) {
      if (cardActions.has(type)) throw new Error(`card action "${type}" is declared twice (again by "${feature}")`);
      cardActions.set(type, handler);
    }
    if (entries.splitPaneChat) {
      if (splitPaneChat) throw new Error(`the split pane's chat is declared twice (again by "${feature}")`);
      splitPaneChat = entries.splitPaneChat;
    }
    if (entries.profileAvatarLink) {
      if (profileAvatarLink) throw new Error(`the profile avatar link is declared twice (again by "${feature}")`);
      profileAvatarLink = entries.profileAvatarLink;
    }
  }

  const headerSlots = new Map<string, FeatureRegistry['listHeaderSlots'] extends (l: string) => infer R ? R : never>();
  for (const slot of byOrder(registry.listHeaderSlots)) {
    headerSlots.set(slot.list, [...(headerSlots.get(slot.list) ?? []), slot]);
  }
  const chatHeaderEntries = byOrder(registry.chatHeaderEntries);
  const quickBarEntries = byOrder(registry.quickBarEntries);

  return {
    names: [...names],
    routes,
    lifecycles: (slot) => lifecycles.get(slot) ?? [],
    realtime: registry.realtime,
    storeDefinitions: registry.storeDefinitions,
    analytics,
    textKeys,
    listHeaderSlots: (list) => headerSlots.get(list) ?? [],
    chatHeaderEntries,
    quickBarEntries,
    cardAction: (type) => cardActions.get(type) ?? null,
    splitPaneChat,
    profileAvatarLink,
    profileSections: byOrder(registry.profileSections),
    islandSettingsPages: byOrder(registry.islandSettingsPages),
  };
}
