import { z } from 'zod';
import {
  defineFeature,
  KeepBelowScreenAliveOnWeb,
  onRealtimeEvent,
  textKeys,
} from '../../app/feature-api/feature-manifest';
import { LazyEmbeddedChat } from './screens/lazy-embedded-chat';
import { voiceStores } from './voice/voice-stores';
import { useStickerCatalogueRefresh } from './stickers/use-sticker-catalogue-refresh';
import { SearchHeaderEntry } from './search/search-header-entry';
import { PrivateSheetChip } from './quick-bar/private-sheet-chip';

export const chatFeature = defineFeature({
  name: 'chat',
  // A chat page keeps the list below it mounted, so Back returns to the list where it was.
  routes: {
    'chat/group/[conversationId]': {
      screen: () => import('./screens/group-chat-screen'),
      presentation: KeepBelowScreenAliveOnWeb,
    },
    'chat/dm/[conversationId]': {
      screen: () => import('./screens/dm-chat-screen'),
      presentation: KeepBelowScreenAliveOnWeb,
    },
    'chat-search/[conversationId]': {
      screen: () => import('./search/chat-search-screen'),
      presentation: KeepBelowScreenAliveOnWeb,
    },
    'chat-history/[conversationId]': {
      screen: () => import('./search/chat-history-screen'),
      presentation: KeepBelowScreenAliveOnWeb,
    },
  },
  stores: voiceStores,
  // Something a live card shows changed on the server: cards that depend on it are read again.
  realtime: [
    onRealtimeEvent('card.changed', z.object({ deps: z.array(z.string()) }), (payload, { core }) =>
      core.messaging.cardSync.invalidateDeps(payload.deps),
    ),
  ],
  lifecycles: { stickerCatalogueRefresh: useStickerCatalogueRefresh },
  textKeys: textKeys(
    'chat.loadMoreFailed',
    'chat.jumpTargetMissing',
    'chat.jumpTargetNearby',
    'chat.jumpFailed',
    'chat.deleteFailed',
    'chat.quotePreviewSticker',
    'chat.quotePreviewImage',
    'chat.quotePreviewVideo',
    'chat.quotePreviewVoice',
    'chat.quotePreviewCard',
    'chat.voiceRecordingUnavailable',
    'chat.randomSticker.kind.rps',
    'chat.randomSticker.kind.dice',
    'chat.randomSticker.kind.food',
    'chat.customMemeAddFailed',
    'chat.customMemeLimitReached',
    'chat.customMemePickLimitReached',
    'chat.customMemeMotionTooLarge',
    'chat.customMemeStaticTooLarge',
    'chat.customMemeImageDimensionsTooLarge',
    'chat.customMemeMotionTooLong',
    'chat.customMemeMotionTooComplex',
    'chat.customMemeFormatUnsupported',
    'chat.customMemeImageUnreadable',
    'chat.customMemeAddSucceeded',
    'chat.customMemeMoveFailed',
    'chat.customMemeDeleteSucceeded',
    'chat.customMemeDeleteFailed',
  ),
  entries: {
    splitPaneChat: LazyEmbeddedChat,
    chatHeaderEntries: [{ id: 'chat.search', order: 10, Component: SearchHeaderEntry }],
    // the "private" pin: the island's private chat in a sheet over its group chat
    quickBarEntries: [
      {
        id: 'private',
        labelKey: 'chat.quickBar.private',
        sheetLabelKey: 'chat.quickBar.privateSheet',
        panelLabelKey: 'chat.quickBar.privatePanel',
        Component: PrivateSheetChip,
      },
    ],
  },
});
