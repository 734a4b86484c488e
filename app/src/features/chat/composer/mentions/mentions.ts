import type { ImParticipantItem } from '@lurq/schemas';

export interface MentionCandidate {
  participantId: string;
  label: string;
  avatar: string | null;
  ai: boolean;
}

export const MENTION_SIGNS = ['@', '\uFF20'] as const;

/**
 * Everyone the user may mention: all participants but the user and SYSTEM ones, by display name. The AI goes by the
 * chat's AI name when it has one, users by display name, else person number, else the fallback text.
 */
export function mentionableParticipants(
  participants: readonly ImParticipantItem[],
  myParticipantId: string | null,
  names: { aiName?: string | null; mascotName: string; memberFallback: string },
): MentionCandidate[] {
  return participants
    .filter((p) => p.participantId !== myParticipantId && p.participantType !== 'SYSTEM')
    .map((p) => {
      const ai = p.participantType === 'AI_AGENT';
      const label = ai
        ? names.aiName?.trim() || p.displayName?.trim() || names.mascotName
        : p.displayName?.trim() || p.personNo?.trim() || names.memberFallback;
      return { participantId: p.participantId, label, avatar: p.avatar ?? null, ai };
    })
    .sort((a, b) => a.label.localeCompare(b.label));
}

/** Where the sign is when the edit typed exactly one "@" (either width) at the caret; else null. */
export function mentionTrigger(previous: string, next: string, caret: number): number | null {
  if (next.length !== previous.length + 1 || caret < 1) return null;
  const typed = next[caret - 1]!;
  if (!(MENTION_SIGNS as readonly string[]).includes(typed)) return null;
  return next.slice(0, caret - 1) + next.slice(caret) === previous ? caret - 1 : null;
}

/** The text with a chosen label and a space after the sign at `signAt`, and the caret after them. */
export function insertMention(text: string, signAt: number, label: string): { text: string; caret: number } {
  const before = text.slice(0, signAt + 1);
  return { text: `${before}${label} ${text.slice(signAt + 1)}`, caret: before.length + label.length + 1 };
}

/**
 * The stretch a Backspace at `caret` removes when it sits just after a mention ("@" or "＠", a label, with or
 * without its space): the whole mention. Null for an ordinary Backspace.
 */
export function mentionBackspaceRange(
  text: string,
  caret: number,
  labels: readonly string[],
): { start: number; end: number } | null {
  const before = text.slice(0, caret);
  const longestFirst = [...labels].filter(Boolean).sort((a, b) => b.length - a.length);
  for (const label of longestFirst) {
    for (const sign of MENTION_SIGNS) {
      for (const mention of [`${sign}${label} `, `${sign}${label}`]) {
        if (before.endsWith(mention)) return { start: caret - mention.length, end: caret };
      }
    }
  }
  return null;
}
