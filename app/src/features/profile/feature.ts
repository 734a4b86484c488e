import { defineFeature } from '../../app/feature-api/feature-manifest';
import { ProfileAvatarLink } from './components/profile-avatar-link';

/** The me tab, other people's profiles with friend actions, report and block, and the profile settings page. */
export const profileFeature = defineFeature({
  name: 'profile',
  routes: {
    '(main)/me': { screen: () => import('./screens/owner-profile-screen') },
    'profile/[userNo]': { screen: () => import('./screens/user-profile-route') },
    'settings/profile': { screen: () => import('./screens/profile-settings-screen') },
  },
  entries: { profileAvatarLink: ProfileAvatarLink },
});
