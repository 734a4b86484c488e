import { callLurqCreateDirectAi, t, type IslandSummary } from '@lurq/core';
import { useNavigate } from 'react-router';
import { useCore } from '../../../app/feature-api/app-services';
import { showAlert } from '../../../ui/alert/alert-store';
import { showToast } from '../../../ui/toast/toast-store';

/** Opens the island's private chat with its octopus, asking first when it has to be made. */
export function usePrivateChatOpener(island: IslandSummary, agentName: string) {
  const core = useCore();
  const navigate = useNavigate();
  const messaging = core.messaging;

  const create = async () => {
    let conversationId: string;
    try {
      conversationId = await callLurqCreateDirectAi(core.httpClient, island.spaceNo);
    } catch (error) {
      showAlert(messaging.islandErrors.handleIslandError(error, 'message') ?? t('group.privateChatFailed'));
      return;
    }
    messaging.islands.getState().registerConversation(conversationId, island.spaceNo);
    try {
      await messaging.imApi.unhideConversation(conversationId);
    } catch {
      showToast(t('group.unhideDmFailed'));
    }
    await messaging.conversations.getState().syncLatest();
    void navigate(`/chat/dm/${encodeURIComponent(conversationId)}`);
  };

  return () => {
    if (!messaging.checks.requireIslandCapability(island.conversationId, 'direct_ai')) return;
    if (island.directAi) return void navigate(`/chat/dm/${encodeURIComponent(island.directAi.conversationId)}`);
    showAlert(t('group.dmCreateTitle', { name: agentName }), undefined, [
      { text: t('group.dmCreateCancel'), style: 'cancel' },
      { text: t('group.dmCreateConfirm'), onPress: () => void create() },
    ]);
  };
}
