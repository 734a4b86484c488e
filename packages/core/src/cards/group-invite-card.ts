import type { CollaborationGroupApi } from '../islands/collaboration-groups-api.ts';
import type { IslandSummary } from '../islands/island-summary.ts';

/**
 * Whether a group invitation card may act: the chat is the invited collaboration group's own island, still open,
 * and the person may write in it.
 */
export function groupInviteCardEnabled(
  island: Pick<IslandSummary, 'conversationId' | 'collaborationGroup' | 'archived'> | undefined,
  conversationId: string,
  groupNo: string,
  canSendText: boolean,
): boolean {
  return (
    !!island &&
    island.conversationId === conversationId &&
    island.collaborationGroup?.groupNo === groupNo &&
    island.archived !== true &&
    canSendText
  );
}

export type GroupInviteShare = 'copy' | 'share';

/**
 * The text an invitation action puts on the clipboard, after reading the group and the service's admission again:
 * a group that is no longer open, belongs to another chat or takes nobody new gives null (the card says something
 * went wrong). The existing unexpired link is reused; only the group pages make a new one.
 */
export async function loadGroupInviteText(
  api: Pick<CollaborationGroupApi, 'get' | 'availability' | 'invite'>,
  groupNo: string,
  conversationId: string,
  kind: GroupInviteShare,
): Promise<string | null> {
  const [group, availability] = await Promise.all([api.get(groupNo), api.availability()]);
  if (group.state !== 'ACTIVE' || group.conversationId !== conversationId || !availability.admissionEnabled) {
    return null;
  }
  const invite = await api.invite(groupNo, false);
  return kind === 'share' ? `${group.title}\n${invite.url}` : invite.url;
}
