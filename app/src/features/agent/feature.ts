import { defineFeature, KeepBelowScreenAliveOnWeb } from '../../app/feature-api/feature-manifest';
import { BigOctopusEntry } from './components/big-octopus-entry';
import { useBigOctopusSync } from './hooks/use-big-octopus-sync';

/** The agent's own conversation: its entry at the top of the list, its chat and settings, and its sync. */
export const agentFeature = defineFeature({
  name: 'agent',
  routes: {
    'chat/big-octopus': {
      screen: () => import('./screens/big-octopus-chat-screen'),
      presentation: KeepBelowScreenAliveOnWeb,
    },
    'chat/big-octopus/settings': { screen: () => import('./screens/big-octopus-settings-screen') },
  },
  lifecycles: { aiAgentSync: useBigOctopusSync },
  entries: {
    listHeaderSlots: [{ id: 'agent.bigOctopus', list: 'conversations', order: 0, Component: BigOctopusEntry }],
  },
});
