import type { CollaborationGroup } from '@lurq/schemas';

export const DEFAULT_GROUP_MEMBER_LIMIT = 4;

/** Active with its chat made and someone in it: its chat can be opened. */
export function canOpenCollaborationGroup(group: CollaborationGroup | null | undefined): boolean {
  return Boolean(
    group && group.state === 'ACTIVE' && group.conversationId && group.spaceNo && group.members.length > 0,
  );
}

/** Room for one more; a group without a limit always has room. */
export function canAddGroupMember(count: number, limit: number | null = DEFAULT_GROUP_MEMBER_LIMIT): boolean {
  return limit === null || count < limit;
}

/** The wanted people not yet in the group, once each; throws "group_full" when they would not all fit. */
export function mergeGroupAddition(
  wanted: readonly string[],
  current: readonly string[],
  limit: number | null = DEFAULT_GROUP_MEMBER_LIMIT,
): string[] {
  const present = new Set(current);
  const added = [...new Set(wanted)].filter((userNo) => !present.has(userNo));
  if (limit !== null && present.size + added.length > limit) throw new Error('group_full');
  return added;
}

export interface GroupFriend {
  userNo: string;
  nickname?: string | null;
  privateChatTitle?: string | null;
}

/** Friends whose nickname or private chat title holds the query, in any letter case. */
export function filterGroupFriends<T extends GroupFriend>(friends: readonly T[], query: string): T[] {
  const needle = query.trim().toLocaleLowerCase();
  if (!needle) return [...friends];
  return friends.filter((friend) =>
    [friend.nickname, friend.privateChatTitle].some((text) => text?.toLocaleLowerCase().includes(needle)),
  );
}
