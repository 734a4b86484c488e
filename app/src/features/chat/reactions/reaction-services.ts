import {
  createReactionChanger,
  createRecentReactionsStore,
  getCurrentEnvironment,
  recentReactionsScope,
  t,
  type CoreServices,
  type ReactionChanger,
  type RecentReactionsStore,
} from '@lurq/core';
import type { ImMessage } from '@lurq/schemas';
import { useCallback } from 'react';
import { useAppServices } from '../../../app/feature-api/app-services';
import { useToastStore } from '../../../ui/toast/toast-store';
import { perPage } from '../rich-text/per-page';

/** The scope of the signed-in user's recent reactions; null while signed out. */
export function recentScopeOf(core: CoreServices): string | null {
  const userNo = core.currentUserNo();
  return userNo ? recentReactionsScope(getCurrentEnvironment(), userNo) : null;
}

export const recentReactionsOf = perPage<RecentReactionsStore>('chat.recentReactions', ({ core }) =>
  createRecentReactionsStore({ storage: core.storage }),
);

/** The page's reaction changes: one per message at a time, whichever screen started it. */
export const reactionChangerOf = perPage<ReactionChanger>('chat.reactionChanges', (services) =>
  createReactionChanger({
    change: (messageId, action, reactionTypeId) =>
      services.core.messaging.imApi.changeMessageReaction(messageId, action, reactionTypeId),
    applyMessage: (message) => services.core.messaging.cache.getState().mergeMessage(message.conversationId, message),
    recordRecent: (reactionTypeId) => {
      const scope = recentScopeOf(services.core);
      const order = services.stores.reactionCatalog.getState().types.map((type) => type.id);
      if (scope) void recentReactionsOf(services).getState().record(scope, reactionTypeId, order);
    },
  }),
);

/**
 * Toggles the user's reaction on a message: added unless the user already has it. While a change of the message
 * runs, further toggles are ignored; the chips change only when the server's answer is in the cache.
 * Resolves true when the change went through.
 */
export function useToggleReaction(): (
  message: Pick<ImMessage, 'messageId' | 'reactions'>,
  reactionTypeId: string,
  myParticipantId: string | null,
) => Promise<boolean> {
  const services = useAppServices();
  return useCallback(
    async (message, reactionTypeId, myParticipantId) => {
      const result = await reactionChangerOf(services).toggle(message, reactionTypeId, myParticipantId);
      if (result.status !== 'failed') return result.status === 'done';
      const islandText = services.core.messaging.islandErrors.handleIslandError(result.error, 'message');
      useToastStore.getState().show(islandText ?? t('chat.reactionFailed'));
      return false;
    },
    [services],
  );
}
