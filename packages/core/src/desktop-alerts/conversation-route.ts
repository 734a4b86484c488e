/** What a toast click or a preview row asks to open, after `normalizeDesktopConversation`. */
export type DesktopConversationRequest =
  | { kind: 'bigOctopus'; conversationId: string | null }
  | { kind: 'conversation'; conversationId: unknown; conversationType: unknown };

/** Anything but a plain object asks for nothing; "BIG_OCTOPUS" asks for the AI agent's own chat. */
export function normalizeDesktopConversation(payload: unknown): DesktopConversationRequest {
  const record =
    typeof payload === 'object' && payload !== null && !Array.isArray(payload)
      ? (payload as Record<string, unknown>)
      : {};
  if (record.conversationType === 'BIG_OCTOPUS') {
    return {
      kind: 'bigOctopus',
      conversationId: typeof record.conversationId === 'string' && record.conversationId ? record.conversationId : null,
    };
  }
  return { kind: 'conversation', conversationId: record.conversationId, conversationType: record.conversationType };
}

const chatPath = (kind: 'group' | 'dm', conversationId: string) =>
  `/chat/${kind}/${encodeURIComponent(conversationId)}`;

/**
 * Where to go for a conversation request from the current path, or null to stay: the feedback list for a
 * "FEEDBACK" conversation, the private AI chat for "DIRECT_AI" (or an island's private chat named otherwise), the
 * group chat for the rest. Ids are encoded into the path, so an id cannot reach another route.
 */
export function conversationPathFor(
  request: Extract<DesktopConversationRequest, { kind: 'conversation' }>,
  currentPath: string,
  isIslandDirectAi: (conversationId: string) => boolean,
): string | null {
  const { conversationId, conversationType } = request;
  if (typeof conversationId !== 'string' || conversationId === '') return null;
  if (conversationType === 'FEEDBACK') return currentPath.startsWith('/feedback') ? null : '/feedback';
  if (currentPath === chatPath('group', conversationId) || currentPath === chatPath('dm', conversationId)) return null;
  const direct = conversationType === 'DIRECT_AI' || (conversationType !== 'GROUP' && isIslandDirectAi(conversationId));
  return chatPath(direct ? 'dm' : 'group', conversationId);
}
