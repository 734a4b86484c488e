import type { ImMessage } from '@lurq/schemas';
import { hasOwnReaction } from './message-reactions.ts';

export type ReactionAction = 'add' | 'remove';

export interface ReactionChangerDeps {
  /** POST ".../reactions/add|remove"; resolves with the server's answer. */
  change(
    messageId: string,
    action: ReactionAction,
    reactionTypeId: string,
  ): Promise<{
    changed: boolean;
    message?: ImMessage | null;
  }>;
  /** Merges the answered message into the cache (reactions follow `reactionVersion`). */
  applyMessage(message: ImMessage): void;
  /** Records a use in the recent reactions of the current scope. */
  recordRecent(reactionTypeId: string): void;
}

export type ReactionToggleResult =
  | { status: 'ignored' }
  | { status: 'done'; action: ReactionAction; changed: boolean }
  | { status: 'failed'; error: unknown };

export interface ReactionChanger {
  /**
   * Adds the reaction, or removes it when the user already has it. While a change of the same message runs,
   * further toggles are ignored. Nothing is shown before the server answers.
   */
  toggle(
    message: Pick<ImMessage, 'messageId' | 'reactions'>,
    reactionTypeId: string,
    myParticipantId: string | null,
  ): Promise<ReactionToggleResult>;
  isBusy(messageId: string): boolean;
  reset(): void;
}

export function createReactionChanger(deps: ReactionChangerDeps): ReactionChanger {
  let running = new Set<string>();
  let generation = 0;

  return {
    async toggle(message, reactionTypeId, myParticipantId) {
      if (running.has(message.messageId)) return { status: 'ignored' };
      const token = generation;
      const table = running;
      table.add(message.messageId);
      const action: ReactionAction = hasOwnReaction(message.reactions, reactionTypeId, myParticipantId)
        ? 'remove'
        : 'add';
      try {
        const answer = await deps.change(message.messageId, action, reactionTypeId);
        if (token !== generation) return { status: 'ignored' };
        if (answer.message) deps.applyMessage(answer.message);
        if (action === 'add' && answer.changed) deps.recordRecent(reactionTypeId);
        return { status: 'done', action, changed: answer.changed };
      } catch (error) {
        return token === generation ? { status: 'failed', error } : { status: 'ignored' };
      } finally {
        table.delete(message.messageId);
      }
    },
    isBusy: (messageId) => running.has(messageId),
    reset() {
      generation += 1;
      running = new Set();
    },
  };
}
