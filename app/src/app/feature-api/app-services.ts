import type { AuthView, CoreServices, CoreStores, IslandSummary, ResettableStore } from '@lurq/core';
import { createContext, useContext } from 'react';
import { useStore, type StoreApi } from 'zustand';
import type { RouteFile } from '../route-table';
import type { LifecycleSlot } from './lifecycle-slots';
import type {
  CardActionHandler,
  ChatHeaderEntry,
  EmbeddedChatProps,
  FeatureContext,
  FeatureRoute,
  FeatureStoreFactories,
  FeatureStoresDefinition,
  IslandSettingsPage,
  ListHeaderSlot,
  ProfileAvatarLinkProps,
  ProfileSection,
  QuickBarEntry,
  RealtimeHandlerSpec,
} from './feature-manifest';
import type { ComponentType } from 'react';

/** What the root built from the manifests; read through the hooks below. */
export interface FeatureRegistry {
  names: readonly string[];
  routes: ReadonlyMap<RouteFile, FeatureRoute>;
  lifecycles(slot: LifecycleSlot): readonly (() => void)[];
  realtime: readonly RealtimeHandlerSpec[];
  storeDefinitions: readonly FeatureStoresDefinition[];
  analytics: ReadonlySet<string>;
  textKeys: readonly string[];
  listHeaderSlots(list: string): readonly ListHeaderSlot[];
  chatHeaderEntries: readonly ChatHeaderEntry[];
  quickBarEntries: readonly QuickBarEntry[];
  cardAction(type: string): CardActionHandler | null;
  splitPaneChat: ComponentType<EmbeddedChatProps> | null;
  profileAvatarLink: ComponentType<ProfileAvatarLinkProps> | null;
  profileSections: readonly ProfileSection[];
  islandSettingsPages: readonly IslandSettingsPage[];
}

/** The page's one set of services, stores and features, handed to React by `AppProvider`. */
export interface AppServices extends FeatureContext {
  features: FeatureRegistry;
  /** The instances of each feature's own stores, by their definition. */
  featureStore(definition: FeatureStoresDefinition, name: string): ResettableStore;
}

export const AppServicesContext = createContext<AppServices | null>(null);

export function useAppServices(): AppServices {
  const services = useContext(AppServicesContext);
  if (!services) throw new Error('useAppServices must be used within <AppProvider />');
  return services;
}

export const useCore = (): CoreServices => useAppServices().core;

/** The shared core stores that hold state screens can watch (the others are plain services). */
export type CoreStateStoreName = {
  [K in keyof CoreStores]: CoreStores[K] extends { getState(): unknown } ? K : never;
}[keyof CoreStores];

type CoreStoreState<K extends CoreStateStoreName> = CoreStores[K] extends StoreApi<infer S> ? S : never;

/** A narrow read of a shared core store; re-renders when the selected value changes. */
export function useCoreStore<K extends CoreStateStoreName, T>(name: K, selector: (state: CoreStoreState<K>) => T): T {
  const store: StoreApi<CoreStoreState<K>> = useAppServices().stores[name] as never;
  return useStore<StoreApi<CoreStoreState<K>>, T>(store, selector);
}

/** A narrow read of the session view (`useAuthStore`). */
export function useAuthView<T>(selector: (view: AuthView) => T): T {
  return useStore(useAppServices().core.auth.store, selector);
}

/** The instance of one of the feature's own stores. */
export function useFeatureStore<F extends FeatureStoreFactories, N extends keyof F & string>(
  definition: FeatureStoresDefinition<F>,
  name: N,
): ReturnType<F[N]> {
  return useAppServices().featureStore(definition, name) as ReturnType<F[N]>;
}

export const useListHeaderSlots = (list: string) => useAppServices().features.listHeaderSlots(list);
export const useChatHeaderEntries = () => useAppServices().features.chatHeaderEntries;
export const useQuickBarEntries = () => useAppServices().features.quickBarEntries;
export const useCardActionHandler = (type: string) => useAppServices().features.cardAction(type);
export const useSplitPaneChat = () => useAppServices().features.splitPaneChat;
export const useProfileSections = () => useAppServices().features.profileSections;

/** The page some feature shows at this island's settings instead of the ordinary one, or null. */
export function islandSettingsPageFor(
  pages: readonly IslandSettingsPage[],
  island: IslandSummary | null,
): IslandSettingsPage | null {
  return island ? (pages.find((page) => page.applies(island)) ?? null) : null;
}

export const useIslandSettingsPage = (island: IslandSummary | null) =>
  islandSettingsPageFor(useAppServices().features.islandSettingsPages, island);

/** Whether some feature draws a screen on this route; entries to a screen not built yet stay absent. */
export const useHasRoute = (file: RouteFile): boolean => useAppServices().features.routes.has(file);

function PlainAvatar({ children }: ProfileAvatarLinkProps) {
  return children;
}

/** The wrapper that opens a person's profile from an avatar or row; a plain pass-through until one is declared. */
export const useProfileAvatarLink = (): ComponentType<ProfileAvatarLinkProps> =>
  useAppServices().features.profileAvatarLink ?? PlainAvatar;

/** The count of non-archived islands (the island list store), or null while it is not known. */
export function useIslandCount(): number | null {
  const signedIn = useAuthView((s) => s.status === 'authed' && s.session !== null);
  const count = useCoreStore('islands', (s) => s.groupCount);
  return signedIn ? count : null;
}
