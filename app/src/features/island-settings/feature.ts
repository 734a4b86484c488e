import { defineFeature } from '../../app/feature-api/feature-manifest';
import { SettingsHeaderEntry } from './components/settings-header-entry';

/** The island's settings page and the settings of its private AI chat, opened from the chat header. */
export const islandSettingsFeature = defineFeature({
  name: 'island-settings',
  routes: {
    'group/[conversationId]': { screen: () => import('./screens/group-manage-screen') },
    'dm/[conversationId]': { screen: () => import('./screens/dm-manage-screen') },
  },
  entries: {
    chatHeaderEntries: [{ id: 'island-settings.more', order: 90, Component: SettingsHeaderEntry }],
  },
});
