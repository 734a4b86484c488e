import type { CollaborationGroup } from '@lurq/schemas';
import type { CollaborationGroupApi, GroupSetupProposal } from '../collaboration-groups-api.ts';
import { mergeGroupAddition } from './group-membership.ts';
import type { GroupNarrative } from './group-plan.ts';

export const GROUP_SETUP_PROTOCOL = 2;
export const GROUP_TITLE_MAX = 120;
export const PROPOSAL_UNAVAILABLE = 'collaboration.proposalUnavailable';

export interface GroupSuggestion {
  id: string;
  title: string;
  description: string;
  skills: string[];
}

export interface ReadyProposal {
  proposalId: string;
  title: string;
  theme: string;
  narrative: GroupNarrative;
  suggestions: GroupSuggestion[];
}

/**
 * The parts of a setup proposal the wizard shows, or null when it cannot be shown whole: not ready, another
 * protocol, no proposal id, or a suggestion without an id (a partial list is never shown).
 */
export function readGroupProposal(answer: GroupSetupProposal): ReadyProposal | null {
  const { proposal, proposalId } = answer;
  if (answer.availability !== 'READY' || answer.setupProtocolVersion !== GROUP_SETUP_PROTOCOL) return null;
  if (!proposal || !proposalId) return null;
  const suggestions: GroupSuggestion[] = [];
  for (const item of proposal.capabilities) {
    if (!item.id) return null;
    suggestions.push({ id: item.id, title: item.title, description: item.description, skills: item.skills ?? [] });
  }
  if (new Set(suggestions.map((item) => item.id)).size !== suggestions.length) return null;
  return {
    proposalId,
    title: proposal.title,
    theme: proposal.theme,
    narrative: { understanding: proposal.understanding, assistantRole: proposal.assistantRole },
    suggestions,
  };
}

/** The newer of two readings of a group: a later revision of the same group always wins. */
export function newerGroup(current: CollaborationGroup | null, next: CollaborationGroup): CollaborationGroup {
  if (!current || current.groupNo !== next.groupNo) return next;
  return next.revision >= current.revision ? next : current;
}

/**
 * One create per wizard: the request key is made once, a press while a create runs joins that create instead
 * of sending a second one, and a retry after a failure (a timeout) sends the same key, so the server answers
 * the group it may already have made.
 */
export function createGroupCreator(
  send: (body: Record<string, unknown>) => Promise<CollaborationGroup>,
  makeKey: () => string = () => crypto.randomUUID(),
) {
  const requestKey = makeKey();
  let running: Promise<CollaborationGroup> | null = null;
  return {
    requestKey,
    create(fields: { title: string; proposalId: string; retainedItemIds: readonly string[] }) {
      running ??= send({
        requestKey,
        title: fields.title,
        setupProtocolVersion: GROUP_SETUP_PROTOCOL,
        proposalId: fields.proposalId,
        retainedItemIds: [...fields.retainedItemIds],
      }).finally(() => {
        running = null;
      });
      return running;
    },
  };
}

/**
 * Adds the chosen friends: only those not in the group yet are sent, none at all when they would not fit
 * ("group_full"), and with nobody new the group is read again instead.
 */
export async function addGroupFriends(
  api: Pick<CollaborationGroupApi, 'addMembers' | 'get'>,
  group: CollaborationGroup,
  userNos: readonly string[],
): Promise<CollaborationGroup> {
  const current = group.members.map((member) => member.userNo);
  const added = mergeGroupAddition(userNos, current, group.memberLimit);
  return added.length ? api.addMembers(group.groupNo, added) : api.get(group.groupNo);
}
