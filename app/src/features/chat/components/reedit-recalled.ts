import type { MessagingServices } from '@lurq/core';

/**
 * Puts the text of my recalled message back into the conversation's draft, after whatever is typed already: the
 * composer takes a draft changed from outside over, and the draft outlives the screen. False once the re-edit
 * window has passed (nothing is kept any more).
 */
export function reeditRecalled(
  messaging: Pick<MessagingServices, 'recalledDrafts' | 'drafts'>,
  userNo: string | null,
  conversationId: string,
  messageId: string,
): boolean {
  const text = messaging.recalledDrafts.getState().read(userNo, messageId);
  if (!text) return false;
  messaging.drafts.getState().appendToDraft(conversationId, text, 'space');
  return true;
}
