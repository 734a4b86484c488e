import { defineFeature, textKeys } from '../../app/feature-api/feature-manifest';
import CollaborationGroupManageScreen from './screens/collaboration-group-manage-screen';

/**
 * Collaboration groups: the creation wizard with its waiting room and adding friends, the group's info page, and
 * its island's settings (members, adding and removing them, leaving).
 */
export const groupsFeature = defineFeature({
  name: 'groups',
  routes: {
    'groups/create': { screen: () => import('./screens/group-create-screen') },
    'group-introduction/[groupNo]': { screen: () => import('./screens/group-introduction-screen') },
  },
  entries: {
    islandSettingsPages: [
      {
        id: 'groups.manage',
        applies: (island) => island.collaborationGroup !== null,
        Component: CollaborationGroupManageScreen,
      },
    ],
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
