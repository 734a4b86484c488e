import { spaceCardListSchema, type CollaborationGroup } from '@lurq/schemas';
import { parseStrict } from '../../errors/validation-error.ts';
import type { HttpClient } from '../../http/http-types.ts';
import { createCollaborationGroupApi } from '../../islands/collaboration-groups-api.ts';
import { spaceCardsAsGroups, type IslandSummary } from '../../islands/island-summary.ts';

export type ConversationSearchKind = 'group' | 'archive' | 'dm' | 'waiting';

export interface ConversationSearchResult {
  id: string;
  kind: ConversationSearchKind;
  title: string;
  subtitle: string;
  avatar: string | null;
  spaceNo?: string;
  groupNo?: string;
}

/** A collaboration group still gathering its members. */
export interface WaitingGroupSummary {
  groupNo: string;
  title: string;
  theme: string | null;
  memberNames: readonly string[];
  avatar: string | null;
}

/** The query's tokens: split on white space, lower-cased. */
export function searchTokens(query: string): string[] {
  return query.trim().toLowerCase().split(/\s+/).filter(Boolean);
}

function matchesAll(tokens: readonly string[], fields: readonly (string | null | undefined)[]): boolean {
  const joined = fields.filter(Boolean).join('\n').toLowerCase();
  return tokens.every((token) => joined.includes(token));
}

const MEMBER_SEPARATOR = '、';

/**
 * Islands (and waiting groups) whose name, collaboration theme and member names together hold every token; an
 * island with its own AI chat gives a second, "dm" result right after its group.
 */
export function searchConversations(
  islands: readonly IslandSummary[],
  waiting: readonly WaitingGroupSummary[],
  query: string,
): ConversationSearchResult[] {
  const tokens = searchTokens(query);
  if (tokens.length === 0) return [];
  const results: ConversationSearchResult[] = [];
  for (const island of islands) {
    const names = island.members.map((member) => member.displayName ?? '').filter(Boolean);
    if (!matchesAll(tokens, [island.displayName, island.collaborationGroup?.theme, ...names])) continue;
    const archived = island.archived === true;
    results.push({
      id: island.conversationId,
      kind: archived ? 'archive' : 'group',
      title: island.displayName,
      subtitle: names.join(MEMBER_SEPARATOR),
      avatar: null,
      spaceNo: island.spaceNo,
    });
    if (!archived && island.directAi) {
      const ai = island.members.find((member) => member.participantType === 'AI_AGENT');
      results.push({
        id: island.directAi.conversationId,
        kind: 'dm',
        title: ai?.displayName || island.displayName,
        subtitle: '',
        avatar: ai?.avatar ?? null,
        spaceNo: island.spaceNo,
      });
    }
  }
  for (const group of waiting) {
    if (!matchesAll(tokens, [group.title, group.theme, ...group.memberNames])) continue;
    results.push({
      id: `waiting:${group.groupNo}`,
      kind: 'waiting',
      title: group.title,
      subtitle: group.memberNames.join(MEMBER_SEPARATOR),
      avatar: group.avatar,
      groupNo: group.groupNo,
    });
  }
  return results;
}

export interface ConversationSearchSources {
  islands: IslandSummary[];
  waiting: WaitingGroupSummary[];
  /** One of the two reads failed: the results may be incomplete. */
  partial: boolean;
}

/** Waiting collaboration groups in the form the search matches. */
export function waitingGroupSummaries(groups: readonly CollaborationGroup[]): WaitingGroupSummary[] {
  return groups
    .filter((group) => group.state === 'WAITING')
    .map((group) => ({
      groupNo: group.groupNo,
      title: group.title?.trim() || group.theme?.trim() || '',
      theme: group.theme ?? null,
      memberNames: group.members.map((member) => member.nickname ?? '').filter(Boolean),
      avatar: group.members.find((member) => member.owner)?.avatar ?? null,
    }));
}

/**
 * A fresh island list with archived islands and hidden AI chats, plus the waiting groups when group creation is
 * available; a failed read keeps what the caller already has and says so.
 */
export async function loadConversationSearchSources(
  http: HttpClient,
  known: readonly IslandSummary[],
): Promise<ConversationSearchSources> {
  const groups = createCollaborationGroupApi(http);
  const [islands, waiting] = await Promise.allSettled([
    http
      .get('/api/spaces', { query: { avatarScope: 'global', includeArchived: 'true', includeHiddenDirectAi: 'true' } })
      .then((answer) => spaceCardsAsGroups(parseStrict(spaceCardListSchema, answer ?? null))),
    groups.availability().then((availability) => (availability.enabled ? groups.list() : [])),
  ]);
  return {
    islands: islands.status === 'fulfilled' ? islands.value : [...known],
    waiting: waiting.status === 'fulfilled' ? waitingGroupSummaries(waiting.value) : [],
    partial: islands.status === 'rejected' || waiting.status === 'rejected',
  };
}
