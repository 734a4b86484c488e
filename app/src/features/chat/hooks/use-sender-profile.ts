import { useCallback } from 'react';
import type { ImParticipantItem } from '@lurq/schemas';
import { useAppServices } from '../../../app/feature-api/app-services';
import type { MessageRow } from '../rows/chat-row-types';

/**
 * Pressing another person's avatar in a chat opens their profile. In a chat of at most two people, one of them
 * this person, the profile hides its "Message" button: it would only lead back here.
 */
export function useSenderProfileOpener(
  conversationId: string,
  kind: 'group' | 'dm',
  participants: readonly ImParticipantItem[],
): (row: MessageRow) => void {
  const navigation = useAppServices().stores.profileNavigation;
  return useCallback(
    (row: MessageRow) => {
      if (row.role !== 'them' || row.system || !row.senderNo) return;
      const users = participants.filter((p) => p.participantType === 'USER');
      const hideMessage = users.length <= 2 && users.some((p) => p.participantId === row.senderParticipantId);
      navigation.getState().openUserProfile({
        userNo: row.senderNo,
        source: kind === 'group' ? 'chat_group' : 'chat_dm',
        conversationId,
        hideMessage,
      });
    },
    [conversationId, kind, participants, navigation],
  );
}
