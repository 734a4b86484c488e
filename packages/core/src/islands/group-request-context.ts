import type { QueryMap } from '../http/request-url.ts';

/**
 * The island model's group request context: it gives the `X-Lurq-Group-Context` value for writes that name
 * one known group and learns group generations from responses. One instance per page, owned by the services.
 */
export interface GroupRequestContext {
  headerFor(contextKey: string, path: string, body: unknown, query: QueryMap | undefined): string | null;
  observe(contextKey: string, userNo: string | null, data: unknown): void;
}

interface GroupEntry {
  groupNo: string;
  membership: number;
  runtime: number;
}

const MAX_DEPTH = 7;
const MAX_VISITED = 10_000;
const SKIPPED_FIELDS = new Set(['payload', 'displayPayload', 'ext', 'plan', 'theme']);
const TOKEN_FIELDS = ['groupNo', 'spaceNo', 'conversationId', 'targetConversationId', 'messageId'] as const;

type Obj = Record<string, unknown>;
const isObj = (value: unknown): value is Obj => typeof value === 'object' && value !== null;
const text = (value: unknown): string | null => (typeof value === 'string' && value !== '' ? value : null);
const num = (value: unknown): number | null => (typeof value === 'number' && Number.isFinite(value) ? value : null);

function decode(segment: string): string {
  try {
    return decodeURIComponent(segment);
  } catch {
    return segment;
  }
}

/**
 * Learns which collaboration group a space, conversation or message belongs to (with the group's membership and
 * runtime generations) from response data, and gives the `X-Lurq-Group-Context` value for a write that names
 * exactly one known group. Everything is kept per scope (API base URL and user); a new scope starts empty.
 */
export function createGroupRequestContext(): GroupRequestContext {
  let scope: string | null = null;
  const groups = new Map<string, GroupEntry>();
  const tokens = new Map<string, string>();

  function enterScope(next: string): void {
    if (scope === next) return;
    scope = next;
    groups.clear();
    tokens.clear();
  }

  function learnGroup(obj: Obj, userNo: string | null): string | null {
    let groupNo: string | null = null;
    let membership: number | null = null;
    let runtime: number | null = null;
    const cg = obj.collaborationGroup;
    if (isObj(cg)) {
      groupNo = text(cg.groupNo);
      membership = num(cg.membershipGeneration);
      runtime = num(cg.runtimeGeneration) ?? num(obj.runtimeGeneration) ?? 1;
    } else if (Array.isArray(obj.members) && userNo) {
      const me = obj.members.find((member) => isObj(member) && String(member.userNo ?? '') === userNo);
      if (isObj(me)) {
        groupNo = text(obj.groupNo);
        membership = num(me.generation);
        runtime = num(obj.runtimeGeneration) ?? 1;
      }
    }
    if (groupNo === null || membership === null || runtime === null) return null;
    const known = groups.get(groupNo);
    // An older answer (lower generations) must not overwrite what a newer one taught.
    if (known && (membership < known.membership || runtime < known.runtime)) return null;
    groups.set(groupNo, { groupNo, membership, runtime });
    tokens.set(groupNo, groupNo);
    const ids = [
      obj.spaceNo,
      obj.conversationId,
      isObj(obj.group) ? obj.group.conversationId : null,
      isObj(obj.directAi) ? obj.directAi.conversationId : null,
    ];
    for (const id of ids) {
      const value = text(id);
      if (value) tokens.set(value, groupNo);
    }
    return groupNo;
  }

  function observe(root: unknown, userNo: string | null): void {
    let visited = 0;
    const walk = (value: unknown, depth: number, inheritedConversation: string | null) => {
      if (depth > MAX_DEPTH || visited >= MAX_VISITED || !isObj(value)) return;
      if (Array.isArray(value)) {
        for (const item of value) walk(item, depth + 1, inheritedConversation);
        return;
      }
      visited += 1;
      learnGroup(value, userNo);
      const conversationId = text(value.conversationId) ?? inheritedConversation;
      const messageId = text(value.messageId);
      if (conversationId && messageId) {
        const group = tokens.get(conversationId);
        if (group) tokens.set(messageId, group);
      }
      for (const [field, child] of Object.entries(value)) {
        if (!SKIPPED_FIELDS.has(field) && isObj(child)) walk(child, depth + 1, conversationId);
      }
    };
    walk(root, 0, null);
  }

  function collectTokens(path: string, body: unknown, query: QueryMap | undefined): string[] {
    const found = path.split(/[/?#]/).filter(Boolean).map(decode);
    const readFields = (source: unknown) => {
      if (!isObj(source)) return;
      for (const field of TOKEN_FIELDS) {
        const value = source[field];
        if (typeof value === 'string') found.push(value);
      }
    };
    readFields(query);
    readFields(body);
    if (isObj(body) && Array.isArray(body.messages)) {
      for (const message of body.messages) {
        if (isObj(message) && typeof message.conversationId === 'string') found.push(message.conversationId);
      }
    }
    return found;
  }

  return {
    observe(contextKey, userNo, data) {
      enterScope(contextKey);
      observe(data, userNo);
    },
    headerFor(contextKey, path, body, query) {
      if (scope !== contextKey) return null;
      const matched = new Set<string>();
      for (const token of collectTokens(path, body, query)) {
        const group = tokens.get(token);
        if (group) matched.add(group);
      }
      if (matched.size !== 1) return null;
      const entry = groups.get([...matched][0] as string);
      return entry ? `${entry.groupNo}:${entry.membership}:${entry.runtime}` : null;
    },
  };
}
