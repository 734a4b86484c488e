import type { CollaborationGroupDetails, ImConversationNotificationSettings, SpaceCard } from '@lurq/schemas';

export interface IslandMember {
  participantId: string;
  participantType: 'USER' | 'AI_AGENT';
  avatar: string | null;
  avatarFrame: string | null;
  displayName: string | null;
  personNo: string | null;
  /** The person's account, for their profile and friendship; absent for the agent. */
  userNo?: string | null;
  role: null;
}

export interface IslandDirectAi {
  conversationId: string;
  unreadCount: number;
  lastMessagePreview: string | null;
  lastMessageAt: string | null;
  lastMessageSeq: number | null;
}

/** An island as the client keeps it: the group form of a space card. */
export interface IslandSummary {
  spaceNo: string;
  collaborationGroup: CollaborationGroupDetails | null;
  capabilities?: string[];
  capabilitiesVersion?: number;
  remote?: true;
  reachable?: boolean;
  conversationId: string;
  notificationSettings?: ImConversationNotificationSettings;
  displayName: string;
  unreadCount: number;
  lastMessagePreview: string | null;
  lastMessageAt: string | null;
  lastMessageSeq: number | null;
  createdAt: string | null;
  status: string | null;
  members: IslandMember[];
  agentReplyMode: string | null;
  agentPersonaCode?: string;
  pendingPartnerAvatar: string | null;
  directAi: IslandDirectAi | null;
  archived: boolean | null;
  firstMeetStrategyArm: 'variant' | 'control' | null;
}

function membersOf(card: SpaceCard): IslandMember[] {
  const me = card.myPerson;
  const members: IslandMember[] = [
    {
      participantId: `${card.spaceNo}:self`,
      participantType: 'USER',
      avatar: me.avatarId ?? null,
      avatarFrame: me.avatarFrame ?? null,
      displayName: me.nickname ?? null,
      personNo: me.personNo ?? null,
      userNo: me.userNo ?? null,
      role: null,
    },
  ];
  card.partners
    .filter((partner) => partner.claimed)
    .forEach((partner, index) =>
      members.push({
        participantId: `${card.spaceNo}:partner-${index}`,
        participantType: 'USER',
        avatar: partner.avatarId ?? null,
        avatarFrame: partner.avatarFrame ?? null,
        displayName: partner.nickname ?? null,
        personNo: partner.personNo ?? null,
        userNo: partner.userNo ?? null,
        role: null,
      }),
    );
  members.push({
    participantId: `${card.spaceNo}:ai`,
    participantType: 'AI_AGENT',
    avatar: card.agent?.avatar ?? null,
    avatarFrame: null,
    displayName: card.agent?.name ?? null,
    personNo: null,
    role: null,
  });
  return members;
}

function armOf(value: string | null | undefined): 'variant' | 'control' | null {
  return value === 'variant' || value === 'control' ? value : null;
}

/** Maps one space card; null for a card without a group conversation. */
export function spaceCardAsGroup(card: SpaceCard): IslandSummary | null {
  const group = card.group;
  if (!group) return null;
  const island: IslandSummary = {
    spaceNo: card.spaceNo,
    collaborationGroup: card.collaborationGroup ?? null,
    conversationId: group.conversationId,
    displayName: group.title ?? '',
    unreadCount: group.unreadCount ?? 0,
    lastMessagePreview: group.lastMessagePreview ?? null,
    lastMessageAt: group.lastMessageAt ?? null,
    lastMessageSeq: group.lastMessageSeq ?? null,
    createdAt: card.createdAt ?? null,
    status: card.status ?? null,
    members: membersOf(card),
    agentReplyMode: card.agent?.replyMode ?? null,
    pendingPartnerAvatar: card.partners.find((partner) => !partner.claimed)?.avatarId ?? null,
    directAi: card.directAi
      ? {
          conversationId: card.directAi.conversationId,
          unreadCount: card.directAi.unreadCount ?? 0,
          lastMessagePreview: card.directAi.lastMessagePreview ?? null,
          lastMessageAt: card.directAi.lastMessageAt ?? null,
          lastMessageSeq: card.directAi.lastMessageSeq ?? null,
        }
      : null,
    archived: card.archived ?? null,
    firstMeetStrategyArm: armOf(group.firstMeetStrategyArm),
  };
  if (card.capabilities !== undefined) island.capabilities = card.capabilities;
  if (card.capabilitiesVersion !== undefined) island.capabilitiesVersion = card.capabilitiesVersion;
  if (card.remote === true) island.remote = true;
  if (card.reachable !== undefined) island.reachable = card.reachable;
  if (group.notificationSettings) island.notificationSettings = group.notificationSettings;
  if (card.agent?.persona !== undefined) island.agentPersonaCode = card.agent.persona;
  return island;
}

export function spaceCardsAsGroups(cards: readonly SpaceCard[]): IslandSummary[] {
  const islands: IslandSummary[] = [];
  for (const card of cards) {
    const island = spaceCardAsGroup(card);
    if (island) islands.push(island);
  }
  return islands;
}

export const userMembers = (island: IslandSummary): IslandMember[] =>
  island.members.filter((member) => member.participantType === 'USER');

export const isSoloIsland = (island: IslandSummary): boolean => userMembers(island).length < 2;

export const hasPartnerLeft = (island: IslandSummary): boolean =>
  !island.collaborationGroup && island.status === 'MATCHED' && isSoloIsland(island);
