import { defineFeature } from '../../app/feature-api/feature-manifest';
import { usePrivateModeSync } from './hooks/use-private-mode-sync';
import { PRIVATE_MODE_TEXT_KEYS } from './private-mode-texts';

/** Private mode: keeping its settings fresh, the feature settings page and its help page. */
export const privateModeFeature = defineFeature({
  name: 'private-mode',
  routes: {
    'settings/features': { screen: () => import('./screens/feature-settings-screen') },
    'settings/private-mode': { screen: () => import('./screens/private-mode-info-screen') },
  },
  lifecycles: { privateModeSync: usePrivateModeSync },
  textKeys: PRIVATE_MODE_TEXT_KEYS,
});
