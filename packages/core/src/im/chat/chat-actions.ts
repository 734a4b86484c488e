import type { StoreApi } from 'zustand/vanilla';
import { ApiResponseError } from '../../errors/api-response-error.ts';
import { IM_DELETE_FOR_ME_MAX_BATCH } from '@lurq/schemas';
import { displayMessages } from '../cache/display-messages.ts';
import { messageText } from '../message-text.ts';
import type { ChatDeps, ChatSessionState } from './chat-deps.ts';

export type RecallResult = 'ok' | 'handled' | 'expired' | 'rejected' | 'network';

export interface ChatActions {
  recall(messageId: string): Promise<RecallResult>;
  deleteForMe(messageIds: readonly string[], options?: { waitForServer?: boolean }): Promise<'ok' | 'failed'>;
}

const RECALL_EXPIRED_CODE = 43001;

/** Recall and delete-for-me of one chat, each with its own in-flight set. */
export function createChatActions(
  id: string,
  deps: ChatDeps,
  hooks: { state: StoreApi<ChatSessionState>; reload(): void },
): ChatActions {
  const recalling = new Set<string>();
  const deleting = new Set<string>();

  return {
    async recall(messageId) {
      const endpointId = deps.endpoints.peekEndpointId();
      if (!deps.checks.canUseIslandCapability(id, 'recall') || !endpointId || recalling.has(messageId))
        return 'rejected';
      recalling.add(messageId);
      const cache = deps.cache.getState().byConversation[id];
      const original = displayMessages(cache).find((message) => message.messageId === messageId);
      const myParticipantId = deps.cache.getState().participantsByConversation[id]?.myParticipantId;
      const userNo = deps.getUserNo();
      try {
        const record = await deps.api.recallMessage(messageId, endpointId);
        deps.cache.getState().mergeMessage(id, record);
        const mine = original && myParticipantId && original.senderParticipantId === myParticipantId;
        const text = original?.messageType === 'TEXT' ? messageText(original).trim() : '';
        if (mine && text && userNo) deps.recalledDrafts.getState().keep(userNo, messageId, text);
        return 'ok';
      } catch (error) {
        const islandText = deps.islandErrors.handleIslandError(error, 'message');
        if (islandText) {
          deps.toast(islandText);
          if (error instanceof ApiResponseError && error.code === 43103) {
            hooks.state.setState({ failedRecalls: [...hooks.state.getState().failedRecalls, messageId] });
          }
          return 'handled';
        }
        if (error instanceof ApiResponseError) return error.code === RECALL_EXPIRED_CODE ? 'expired' : 'rejected';
        return 'network';
      } finally {
        recalling.delete(messageId);
      }
    },

    async deleteForMe(messageIds, options = {}) {
      const endpointId = deps.endpoints.peekEndpointId();
      const ids = messageIds.filter((messageId) => !deleting.has(messageId));
      if (!endpointId || ids.length === 0) return 'failed';
      for (const messageId of ids) deleting.add(messageId);
      const epoch = deps.cache.getState().epoch;
      if (!options.waitForServer) deps.cache.getState().setMessagesHidden(id, ids, true);
      try {
        for (let i = 0; i < ids.length; i += IM_DELETE_FOR_ME_MAX_BATCH) {
          const batch = ids.slice(i, i + IM_DELETE_FOR_ME_MAX_BATCH);
          await deps.api.deleteMessagesForMe(id, batch, endpointId);
          if (deps.cache.getState().epoch === epoch) deps.cache.getState().removeMessages(id, batch);
        }
        return 'ok';
      } catch {
        hooks.reload();
        return 'failed';
      } finally {
        if (deps.cache.getState().epoch === epoch) deps.cache.getState().setMessagesHidden(id, ids, false);
        for (const messageId of ids) deleting.delete(messageId);
      }
    },
  };
}
