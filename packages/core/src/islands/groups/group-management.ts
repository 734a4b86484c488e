import type { CollaborationGroup, GroupAvailability } from '@lurq/schemas';
import type { CollaborationGroupApi } from '../collaboration-groups-api.ts';
import { canAddGroupMember } from './group-membership.ts';

export interface ManagedGroupMember {
  userNo: string;
  nickname: string;
  avatar: string | null;
  owner: boolean;
  /** The signed-in user. */
  me: boolean;
  /** The signed-in user owns the group and this is someone else. */
  removable: boolean;
}

export interface GroupManagementView {
  members: ManagedGroupMember[];
  /** The signed-in user owns the group. */
  owner: boolean;
  /** Friends can be added: the server admits new members and the group has room. */
  canAdd: boolean;
  /** The group's octopus has not joined its chat yet. */
  aiPending: boolean;
}

/** What the management page of a collaboration group shows to the signed-in user. */
export function groupManagementView(
  group: CollaborationGroup,
  availability: Pick<GroupAvailability, 'admissionEnabled'> | null,
  myUserNo: string | null,
): GroupManagementView {
  const owner = myUserNo !== null && group.ownerUserNo === myUserNo;
  return {
    members: group.members.map((member) => ({
      userNo: member.userNo,
      nickname: member.nickname ?? '',
      avatar: member.avatar ?? null,
      owner: member.owner,
      me: member.userNo === myUserNo,
      removable: owner && member.userNo !== myUserNo,
    })),
    owner,
    canAdd: availability?.admissionEnabled === true && canAddGroupMember(group.members.length, group.memberLimit),
    aiPending: group.aiAvailability !== 'READY',
  };
}

/** Takes someone out of the group and answers the group as it is afterwards. */
export async function removeGroupMember(
  api: Pick<CollaborationGroupApi, 'remove' | 'get'>,
  groupNo: string,
  userNo: string,
): Promise<CollaborationGroup> {
  await api.remove(groupNo, userNo);
  return api.get(groupNo);
}
