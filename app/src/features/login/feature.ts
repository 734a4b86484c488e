import { defineFeature } from '../../app/feature-api/feature-manifest';

/** Sign-in: the "/login" screen with e-mail, phone and desktop Google sign-in. */
export const loginFeature = defineFeature({
  name: 'login',
  routes: {
    '(global)/login': { screen: () => import('./login-route') },
  },
});
