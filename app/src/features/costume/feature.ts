import { defineFeature, textKeys } from '../../app/feature-api/feature-manifest';

/** The octopus costume editor ("/costume"): the island's octopus, the user's own on an island, or the profile look. */
export const costumeFeature = defineFeature({
  name: 'costume',
  routes: {
    costume: { screen: () => import('./screens/costume-editor-screen') },
  },
  textKeys: textKeys(
    'costume.slot.body',
    'costume.slot.expression',
    'costume.slot.glasses',
    'costume.slot.mustache',
    'costume.slot.hat',
    'costume.slot.necklace',
    'costume.slot.held',
    'costume.slot.pet',
    'costume.preset.cupcake',
    'costume.preset.turtle',
    'costume.preset.beret',
    'costume.preset.scientist',
    'costume.preset.snorkel',
    'costume.preset.shutterbug',
    'costume.preset.catdad',
    'costume.preset.captain',
    'costume.preset.princess',
    'costume.preset.detective',
    'costume.preset.popstar',
    'costume.titleAi',
    'costume.titleMe',
    'costume.titleProfile',
  ),
});
