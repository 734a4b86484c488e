import { islandCapability, ownershipIn } from '@lurq/core';
import { useStore } from 'zustand';
import { useEnsureConversationsLoaded, useMessaging } from '../../../app/feature-api/messaging-hooks';

/**
 * Whether the island lets this conversation be searched: null while the island list is still loading (a page
 * opened straight from an address must not be refused before anyone knows).
 */
export function useSearchAllowed(conversationId: string): boolean | null {
  useEnsureConversationsLoaded();
  return useStore(useMessaging().islands, (state) => {
    const ownership = ownershipIn(state, conversationId);
    return ownership.kind === 'unloaded' ? null : islandCapability(ownership, 'message_search');
  });
}
