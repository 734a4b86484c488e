import type { SpaceCard } from '@lurq/schemas';
import type { IslandSummary } from '../../islands/island-summary.ts';

export function makeIsland(overrides: Partial<IslandSummary> = {}): IslandSummary {
  return {
    spaceNo: 's1',
    collaborationGroup: null,
    conversationId: 'g1',
    displayName: '',
    unreadCount: 0,
    lastMessagePreview: null,
    lastMessageAt: null,
    lastMessageSeq: null,
    createdAt: null,
    status: 'MATCHED',
    members: [],
    agentReplyMode: null,
    pendingPartnerAvatar: null,
    directAi: {
      conversationId: 'd1',
      unreadCount: 0,
      lastMessagePreview: null,
      lastMessageAt: null,
      lastMessageSeq: null,
    },
    archived: null,
    firstMeetStrategyArm: null,
    ...overrides,
  };
}

export function makeCard(spaceNo: string, overrides: Partial<SpaceCard> = {}): SpaceCard {
  return {
    spaceNo,
    status: 'MATCHED',
    myPerson: { personNo: `${spaceNo}-me`, claimed: true },
    partners: [{ personNo: `${spaceNo}-p`, claimed: true }],
    group: { conversationId: `${spaceNo}-g`, unreadCount: 0 },
    directAi: { conversationId: `${spaceNo}-d`, unreadCount: 0 },
    ...overrides,
  };
}
