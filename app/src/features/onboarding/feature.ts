import { defineFeature } from '../../app/feature-api/feature-manifest';
import { onboardingStores } from './stores/setup-draft-store';

/** First profile setup: where a user without a nickname lands. */
export const onboardingFeature = defineFeature({
  name: 'onboarding',
  routes: {
    'onboarding/profile': { screen: () => import('./profile-setup-screen') },
  },
  stores: onboardingStores,
});
