import { parseServerTimestamp } from '../time/server-timestamp.ts';

/** Own messages may be unsent for this long after the server received them. */
export const RECALL_WINDOW_MS = 120_000;

/** Inside the window, its end included; a message whose server time cannot be read is outside. */
export function isWithinRecallWindow(serverReceivedAt: string | null | undefined, now: number): boolean {
  const received = parseServerTimestamp(serverReceivedAt);
  if (received === null) return false;
  return now - received <= RECALL_WINDOW_MS;
}

export type RecallOutcome = 'expired' | 'rejected' | 'network';

/** The text for a failed unsend; 43001 from the server is the window having closed meanwhile. */
export function recallFailureKey(outcome: RecallOutcome): string {
  switch (outcome) {
    case 'expired':
      return 'chat.recallExpired';
    case 'rejected':
      return 'chat.recallRejected';
    default:
      return 'chat.recallFailed';
  }
}
