import { createBigOctopusProbeGate, type BigOctopusProbeGate } from '../agent/big-octopus-probe.ts';
import { createBigOctopusApi } from '../agent/big-octopus-api.ts';
import { createBigOctopusEntryHints } from '../agent/big-octopus-entry-hint.ts';
import { createBigOctopusStore, type BigOctopusStore } from '../agent/big-octopus-store.ts';
import { systemClock } from '../realtime/clock.ts';
import { createCardStore, type CardStore } from '../card/card-store.ts';
import { createFriendStateCache, type FriendStateCache } from '../friends/friend-state-store.ts';
import { createMaterialOnboarding, type MaterialOnboarding } from '../onboarding/material-onboarding.ts';
import { createOnboardingEntryStore, type OnboardingEntryStore } from '../onboarding/onboarding-entry-store.ts';
import { createProfileNavigationStore, type ProfileNavigationStore } from '../profile/profile-navigation-store.ts';
import { createWalletStore, type WalletStore } from '../wallet/wallet-store.ts';
import { createDesktopSoundStore, type DesktopSoundStore } from '../desktop-alerts/desktop-sound-store.ts';
import { createOwnAvatarTransfer, type AvatarTransferStore } from '../avatar/avatar-transfer.ts';
import { createCostumeLocalStore, islandMemberAvatar, type CostumeLocalStore } from '../costume/costume-local-store.ts';
import { createReactionCatalogStore, type ReactionCatalogStore } from '../emoji/reaction-catalog-store.ts';
import { getCurrentEnvironment, resolveApiBaseUrl } from '../env/environment.ts';
import { createCustomMemeStore, type CustomMemeStore } from '../stickers/custom-meme-store.ts';
import { createMemeCatalogStore, type MemeCatalogStore } from '../stickers/meme-catalog-store.ts';
import { createSplitPaneStore, type SplitPaneStore } from '../layout/split-pane-store.ts';
import { isAllowedMediaUrl } from '../media/media-url.ts';
import { createPrivacyApi } from '../privacy/privacy-api.ts';
import {
  createPrivateModeController,
  privateModeScope,
  type PrivateModeController,
} from '../privacy/private-mode-controller.ts';
import { createProfileStore, type ProfileStore } from '../profile/profile-store.ts';
import { createRecentReactionsStore, type RecentReactionsStore } from '../reactions/recent-reactions-store.ts';
import { callReactionTypes } from '../rich-text/rich-text-api.ts';
import type { CoreServices } from '../services/services.ts';
import type { IslandListStore } from '../islands/island-list-store.ts';
import type { ConversationsStore } from '../im/conversations/conversations-store.ts';
import type { MessageCacheStore } from '../im/cache/message-cache-store.ts';
import type { PendingSendsStore } from '../im/chat/pending-sends-store.ts';
import { createIslandPinsApi } from '../islands/pins/island-pins-api.ts';
import { createPinnedIslandsStore, type PinnedIslandsStore } from '../islands/pins/pinned-islands-store.ts';

/**
 * The stores that several features share, created once per page over the services and registered for the
 * account-change reset. A shared store joins with one line: its field here and `register(name, create…(services))`.
 */
export interface CoreStores {
  /** `useProfileStore`: the signed-in user's own profile. */
  profile: ProfileStore;
  /** `useCardStore`: the own profile card. */
  card: CardStore;
  /** `useWalletStore`: the shell balance. */
  wallet: WalletStore;
  /** `useProfileNavigationStore`: opens profiles from anywhere, once per user at a time. */
  profileNavigation: ProfileNavigationStore;
  /** The friend state per user that profile pages and request rows show. */
  friendStates: FriendStateCache;
  /** `useOnboardingEntryStore`: how a new user arrived. */
  onboardingEntry: OnboardingEntryStore;
  /** Material onboarding, switched off in every build. */
  materialOnboarding: MaterialOnboarding;
  /** The agent conversation's first probe, which profile setup waits for. */
  bigOctopusProbe: BigOctopusProbeGate;
  /** `useBigOctopusStore`: the user's own conversation with the service-wide agent. */
  bigOctopus: BigOctopusStore;
  /** The conversation in the right pane of the split layout. */
  splitPane: SplitPaneStore;
  /** The reaction types, which are also the inline emoji pictures of message texts and alerts. */
  reactionCatalog: ReactionCatalogStore;
  /** The reactions and inline emoji the user used lately, per environment and user. */
  recentReactions: RecentReactionsStore;
  /** `useGroupCountStore`: the island list (reset with the messaging core, see `services.messaging`). */
  islands: IslandListStore;
  /** `useConversationsStore`: the Messages tab's rows and unread counts. */
  conversations: ConversationsStore;
  /** `useMessageCacheStore`: every message seen, by conversation. */
  messageCache: MessageCacheStore;
  /** Sends not yet confirmed, by conversation (kept per account). */
  pendingSends: PendingSendsStore;
  /** `privateModeController`: the signed-in user's private-mode settings and island flags. */
  privateMode: PrivateModeController;
  /** `useDesktopSoundStore`: whether a new message plays the sound on this device. */
  desktopSound: DesktopSoundStore;
  /** `usePinnedIslandsStore`: the account's pinned islands (the list's order, the island settings' pin row). */
  islandPins: PinnedIslandsStore;
  /** `useCostumeLocalStore`: costumes the user just saved, shown until the island list catches up. */
  costumeLocal: CostumeLocalStore;
  /** `useMemeCatalogStore`: the preset sticker groups (the built-in one until the server's arrive). */
  memeCatalog: MemeCatalogStore;
  /** The user's custom stickers, per environment and user. */
  customMemes: CustomMemeStore;
  /** `useAvatarTransfer`: the one running upload of a new own avatar photo (aborted when the account changes). */
  avatarTransfer: AvatarTransferStore;
}

export function createCoreStores(services: CoreServices): CoreStores {
  const { stores, messaging } = services;
  const profile = stores.register('profile', createProfileStore(services));
  startFirstScreenLoads(services, profile);
  return {
    // registered for the reset with the messaging core itself (createCoreServices)
    islands: messaging.islands,
    conversations: messaging.conversations,
    messageCache: messaging.cache,
    pendingSends: messaging.pending,
    profile,
    card: stores.register('card', createCardStore(services)),
    wallet: stores.register('wallet', createWalletStore(services)),
    profileNavigation: stores.register('profileNavigation', createProfileNavigationStore(services)),
    friendStates: stores.register('friendStates', createFriendStateCache()),
    onboardingEntry: stores.register('onboardingEntry', createOnboardingEntryStore()),
    materialOnboarding: stores.register('materialOnboarding', createMaterialOnboarding()),
    bigOctopusProbe: stores.register('bigOctopusProbe', createBigOctopusProbeGate()),
    bigOctopus: stores.register(
      'bigOctopus',
      createBigOctopusStore({
        api: createBigOctopusApi(services.httpClient),
        endpoints: messaging.endpoints,
        clock: systemClock,
        currentUserNo: services.currentUserNo,
        hints: createBigOctopusEntryHints(services.storage),
      }),
    ),
    splitPane: stores.register('splitPane', createSplitPaneStore()),
    islandPins: stores.register(
      'islandPins',
      createPinnedIslandsStore({
        api: createIslandPinsApi(services.httpClient),
        storage: services.storage,
        context: () => ({ userNo: services.currentUserNo(), apiBaseUrl: resolveApiBaseUrl() }),
      }),
    ),
    reactionCatalog: stores.register(
      'reactionCatalog',
      createReactionCatalogStore({
        storage: services.storage,
        fetchCatalog: () => callReactionTypes(services.httpClient),
        getEnvironment: getCurrentEnvironment,
        isAllowedMediaUrl: (url) => isAllowedMediaUrl(url),
      }),
    ),
    costumeLocal: stores.register(
      'costumeLocal',
      createCostumeLocalStore({
        storage: services.storage,
        currentUserNo: services.currentUserNo,
        memberAvatar: (spaceNo, target) =>
          islandMemberAvatar(messaging.conversations.getState().groups, spaceNo, target),
      }),
    ),
    memeCatalog: stores.register(
      'memeCatalog',
      createMemeCatalogStore({
        storage: services.storage,
        fetchDefaults: () => services.messaging.imApi.memes.defaults(),
      }),
    ),
    customMemes: stores.register(
      'customMemes',
      createCustomMemeStore({
        storage: services.storage,
        scope: () => {
          const userNo = services.currentUserNo();
          return userNo ? { environment: getCurrentEnvironment(), userNo } : null;
        },
      }),
    ),
    avatarTransfer: stores.register(
      'avatarTransfer',
      createOwnAvatarTransfer({ uploader: services.imageUploader, profile, currentUserNo: services.currentUserNo }),
    ),
    privateMode: stores.register('privateMode', createPrivateModeController(privateModeDeps(services))),
    desktopSound: stores.register('desktopSound', createDesktopSoundStore(services.storage)),
    recentReactions: stores.register('recentReactions', createRecentReactionsStore({ storage: services.storage })),
  };
}

/**
 * The island list and the own profile, which the first screen after a sign-in waits for, are asked for as the
 * session settles, not once that screen's effects have run; the screens' own asks then join these loads.
 */
function startFirstScreenLoads(services: CoreServices, profile: ProfileStore): void {
  let startedFor: string | null = null;
  services.auth.store.subscribe(({ status, session }) => {
    const userNo = status === 'authed' ? (session?.userNo ?? null) : null;
    if (userNo === startedFor) return;
    startedFor = userNo;
    if (!userNo) return;
    void services.messaging.islands.getState().fetch();
    void profile.getState().fetch();
  });
}

function privateModeDeps(services: CoreServices) {
  return {
    api: createPrivacyApi(services),
    currentScope: () => {
      const { status, session } = services.auth.store.getState();
      return status === 'authed' ? privateModeScope(resolveApiBaseUrl(), session?.userNo ?? null) : null;
    },
  };
}
