import { defineFeature } from '../../app/feature-api/feature-manifest';

/** The read-only archive of a former friend's island, opened from its card and from the conversation search. */
export const archiveFeature = defineFeature({
  name: 'archive',
  routes: {
    'archive/[spaceNo]': { screen: () => import('./screens/archive-screen') },
  },
});
