/**
 * The automatic "@name " a quote puts at the start of the text. Changing or closing the quote removes only that
 * prefix, and only while it is still there as it was put: whatever the user wrote stays.
 */
export function removeQuoteMention(text: string, mention: string | null | undefined): string {
  if (!mention) return text;
  if (text.startsWith(mention)) return text.slice(mention.length);
  // "@name" alone: the user took the space back
  if (text === mention.trimEnd()) return '';
  return text;
}

/** The text after a quote change: the replaced quote's mention out, the new one in front (once), caret after it. */
export function applyQuoteMention(
  text: string,
  replaced: string | null | undefined,
  mention: string | null,
): { text: string; caret: number | null } {
  const rest = removeQuoteMention(text, replaced);
  if (!mention) return { text: rest, caret: rest === text ? null : 0 };
  return { text: rest.startsWith(mention) ? rest : mention + rest, caret: mention.length };
}

/** The "@name " for a quoted sender, when mentions are on and the sender is someone the user may mention. */
export function quoteMentionFor(
  senderParticipantId: string | null | undefined,
  candidates: readonly { participantId: string; label: string }[],
): string | null {
  if (!senderParticipantId) return null;
  const candidate = candidates.find((c) => c.participantId === senderParticipantId);
  return candidate ? `@${candidate.label} ` : null;
}
