import type { ImReaction } from '@lurq/schemas';
import type { AppLocale } from '../i18n/locales.ts';

const TERMINAL = new Set(['RECALLED', 'DELETED', 'REDACTED']);

/** Whether a message's display status still shows its content (not recalled, deleted or redacted). */
export function isMessageAvailable(displayStatus: string | null | undefined): boolean {
  return !TERMINAL.has(displayStatus ?? '');
}

/** Reactions belong to shown messages only: not system events, not recalled, deleted or redacted ones. */
export function canReactToMessage(message: { messageType: string; displayStatus?: string | null }): boolean {
  return message.messageType !== 'SYSTEM_EVENT' && isMessageAvailable(message.displayStatus);
}

export function hasOwnReaction(
  reactions: readonly ImReaction[] | null | undefined,
  reactionTypeId: string,
  myParticipantId: string | null | undefined,
): boolean {
  if (!myParticipantId) return false;
  const reaction = reactions?.find((r) => r.reactionTypeId === reactionTypeId);
  return reaction?.participants.some((p) => p.participantId === myParticipantId) ?? false;
}

/** The chip's spoken label: English label in en-US, else the Chinese one; then the emoji; null for the fallback text. */
export function reactionLabel(reaction: Pick<ImReaction, 'labelUs' | 'labelCn' | 'emoji'>, locale: AppLocale) {
  const label = (locale === 'en-US' ? reaction.labelUs : reaction.labelCn)?.trim();
  return label || reaction.emoji?.trim() || null;
}

/**
 * The names under a reaction: the reacting participant's own name, else their name in the chat, else null
 * (the caller writes "chat.reactionMember").
 */
export function reactionParticipantNames(
  reaction: Pick<ImReaction, 'participants'>,
  chatNameOf: (participantId: string) => string | null | undefined,
): (string | null)[] {
  return reaction.participants.map((p) => p.displayName.trim() || chatNameOf(p.participantId)?.trim() || null);
}

export interface ReactionNamesPreview {
  /** The names shown, joined by ", " (the first may end with "…"). */
  text: string;
  shownCount: number;
  /** Names left out, counted by "chat.reactionMorePerson" / "chat.reactionMorePeople". */
  hiddenCount: number;
  /** The first name had to be cut. */
  cut: boolean;
}

const charWidth = (char: string, scale: number) => ((char.codePointAt(0) ?? 0) > 255 ? 14 : 10) * scale;
const textWidth = (text: string, scale: number) => Array.from(text).reduce((w, c) => w + charWidth(c, scale), 0);

/** The width the names of a chip may take. */
export function reactionNamesWidth(rowWidth: number | null, windowWidth: number): number {
  const available = rowWidth ?? 0.78 * (windowWidth - 24) - 26;
  return Math.max(24, available - 36);
}

/**
 * One or two names that fit together are shown whole; otherwise as many of the first two as fit in the width
 * less room for the "more" count, and when not even the first fits, the first cut with "…".
 */
export function reactionNamesPreview(names: readonly string[], width: number, fontScale = 1): ReactionNamesPreview {
  if (names.length === 0) return { text: '', shownCount: 0, hiddenCount: 0, cut: false };
  const all = names.join(', ');
  if (names.length <= 2 && textWidth(all, fontScale) <= width) {
    return { text: all, shownCount: names.length, hiddenCount: 0, cut: false };
  }
  const budget = Math.max(12 * fontScale, width - 90 * fontScale);
  const firstTwo = names.slice(0, 2);
  for (let count = firstTwo.length; count >= 1; count -= 1) {
    const text = firstTwo.slice(0, count).join(', ');
    if (textWidth(text, fontScale) <= budget) {
      return { text, shownCount: count, hiddenCount: names.length - count, cut: false };
    }
  }
  const ellipsis = charWidth('…', fontScale);
  let text = '';
  let used = 0;
  for (const char of Array.from(names[0]!)) {
    if (used + charWidth(char, fontScale) + ellipsis > budget) break;
    text += char;
    used += charWidth(char, fontScale);
  }
  return { text: `${text}…`, shownCount: 1, hiddenCount: names.length - 1, cut: true };
}
