import type { MessagingServices } from './messaging-services.ts';

/**
 * `clearConversationHistory`: clears the conversation for the signed-in user on the server, then drops the cached
 * messages and syncs the list. False when the server refused; the cache is left as it was then.
 */
export async function clearConversationHistory(
  messaging: Pick<MessagingServices, 'endpoints' | 'imApi' | 'cache' | 'conversations'>,
  conversationId: string,
): Promise<boolean> {
  try {
    const endpointId = await messaging.endpoints.ensureEndpointId();
    await messaging.imApi.clearConversationForMe(conversationId, endpointId);
  } catch {
    return false;
  }
  messaging.cache.getState().clearConversation(conversationId);
  void messaging.conversations.getState().syncLatest();
  return true;
}
