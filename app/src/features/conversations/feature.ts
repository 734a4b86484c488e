import { defineFeature, KeepBelowScreenAliveOnWeb } from '../../app/feature-api/feature-manifest';
import { conversationListStores } from './stores/conversation-list-stores';

/** The messages tab: the conversation list with pins, unread counts and the entry to every chat. */
export const conversationsFeature = defineFeature({
  name: 'conversations',
  routes: {
    '(main)/index': { screen: () => import('./screens/conversation-list-screen') },
    'conversations/search': {
      screen: () => import('./search/conversation-search-screen'),
      presentation: KeepBelowScreenAliveOnWeb,
    },
  },
  stores: conversationListStores,
});
