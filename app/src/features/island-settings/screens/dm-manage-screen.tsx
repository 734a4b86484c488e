import { t as translate } from '@lurq/core';
import { useState } from 'react';
import { useNavigate, useParams } from 'react-router';
import { useCore } from '../../../app/feature-api/app-services';
import { useIslandCapabilities } from '../../../app/feature-api/messaging-hooks';
import { showAlert } from '../../../ui/alert/alert-store';
import { useI18n } from '../../../ui/i18n/i18n';
import { resetStackToTab } from '../../../ui/navigation/reset-stack-to-tab';
import { MeCard, MeRow } from '../../../ui/primitives/settings-kit';
import { showToast } from '../../../ui/toast/toast-store';
import { AgentNameRow, HistoryRows } from '../components/island-rows';
import { NameEditSheet, type NameEditRequest } from '../components/name-edit-sheet';
import { PersonaRow } from '../components/persona-row';
import { useManagedIsland } from '../hooks/use-managed-island';
import { SettingsPage } from './settings-page';

/** `DmManageScreen` at "/dm/[conversationId]": the settings of an island's private chat with its octopus. */
export default function DmManageScreen() {
  const { conversationId = '' } = useParams();
  const { t } = useI18n();
  const core = useCore();
  const navigate = useNavigate();
  const { island, loaded } = useManagedIsland(conversationId);
  const can = useIslandCapabilities(conversationId);
  const [edit, setEdit] = useState<NameEditRequest | null>(null);
  if (!island || island.directAi?.conversationId !== conversationId) {
    return <SettingsPage testId="dm-manage" title={t('chat.dmManageTitle')} state={loaded ? 'missing' : 'loading'} />;
  }
  const hide = async () => {
    try {
      await core.messaging.imApi.hideConversation(conversationId);
    } catch {
      showToast(translate('group.hideDmFailed'));
      return;
    }
    await core.messaging.conversations.getState().syncLatest();
    showToast(translate('group.hideDmDone'), { appearance: 'success' });
    resetStackToTab(navigate, '/');
  };
  return (
    <SettingsPage testId="dm-manage" title={t('chat.dmManageTitle')} state="ready">
      <MeCard>
        {can('agent_profile') ? <AgentNameRow island={island} openEdit={setEdit} /> : null}
        {can('agent_persona') ? <PersonaRow island={island} editable={can('agent_persona.write')} /> : null}
      </MeCard>
      <MeCard>
        <HistoryRows conversationId={conversationId} kind="dm" canSearch={can('message_search')} />
        <MeRow
          title={t('group.hideDmRow')}
          danger
          onPress={() =>
            showAlert(t('group.hideDmConfirmTitle'), t('group.hideDmConfirmBody'), [
              { text: t('common.cancel'), style: 'cancel' },
              { text: t('group.hideDmConfirm'), style: 'destructive', onPress: () => void hide() },
            ])
          }
        />
      </MeCard>
      <NameEditSheet request={edit} onClose={() => setEdit(null)} />
    </SettingsPage>
  );
}
