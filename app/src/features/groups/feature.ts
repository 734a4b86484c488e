import { defineFeature, textKeys } from '../../app/feature-api/feature-manifest';

/** Collaboration groups: the creation wizard with its waiting room and adding friends, and the group's info page. */
export const groupsFeature = defineFeature({
  name: 'groups',
  routes: {
    'groups/create': { screen: () => import('./screens/group-create-screen') },
    'group-introduction/[groupNo]': { screen: () => import('./screens/group-introduction-screen') },
  },
  textKeys: textKeys(
    'recruitment.plan.skill.reminder',
    'recruitment.plan.skill.notebook',
    'recruitment.plan.skill.photos',
    'recruitment.plan.skill.draw',
    'recruitment.plan.skill.gomoku',
    'recruitment.plan.skill.oyster',
    'recruitment.plan.skill.tarot',
    'recruitment.plan.skill.qian',
    'recruitment.plan.skill.dice',
    'recruitment.plan.skill.rps',
    'recruitment.plan.skill.food',
    'collaboration.conversationSkill',
  ),
});
