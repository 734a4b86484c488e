import { useState } from 'react';
import { useParams } from 'react-router';
import { useIslandSettingsPage } from '../../../app/feature-api/app-services';
import { useIslandCapabilities } from '../../../app/feature-api/messaging-hooks';
import { useI18n } from '../../../ui/i18n/i18n';
import { MeCard, MeRow } from '../../../ui/primitives/settings-kit';
import { AgentReplyModeRow } from '../components/agent-reply-mode-row';
import { DepartureRows } from '../components/departure-rows';
import { IslandMembersCard } from '../components/island-members-card';
import { AgentNameRow, HistoryRows, IslandNameRow, MyNicknameRow, PinRow } from '../components/island-rows';
import { NameEditSheet, type NameEditRequest } from '../components/name-edit-sheet';
import { NotificationRow } from '../components/notification-row';
import { PersonaRow } from '../components/persona-row';
import { ReplyIntensityRow } from '../components/reply-intensity-row';
import { partnerOf } from '../hooks/use-island-departure';
import { useManagedIsland } from '../hooks/use-managed-island';
import { usePrivateChatOpener } from '../hooks/use-private-chat-opener';
import { SettingsPage } from './settings-page';

/** `GroupManageScreen` at "/group/[conversationId]": the island's settings. */
export default function GroupManageScreen() {
  const { conversationId = '' } = useParams();
  const { t } = useI18n();
  const { island, loaded } = useManagedIsland(conversationId);
  const can = useIslandCapabilities(conversationId);
  const [edit, setEdit] = useState<NameEditRequest | null>(null);
  const ownPage = useIslandSettingsPage(island);
  if (!island || island.conversationId !== conversationId) {
    return <SettingsPage testId="group-manage" title={t('group.manageTitle')} state={loaded ? 'missing' : 'loading'} />;
  }
  if (ownPage) {
    const Page = ownPage.Component;
    return (
      <Page
        island={island}
        rows={{
          profile: (
            <>
              {can('member_profile') ? <MyNicknameRow island={island} openEdit={setEdit} /> : null}
              {can('agent_profile') ? <AgentNameRow island={island} openEdit={setEdit} /> : null}
              <NameEditSheet request={edit} onClose={() => setEdit(null)} />
            </>
          ),
          notifications: (
            <>
              <NotificationRow conversationId={conversationId} settings={island.notificationSettings} />
              <PinRow conversationId={conversationId} />
            </>
          ),
          history: <HistoryRows conversationId={conversationId} kind="group" canSearch={can('message_search')} />,
        }}
      />
    );
  }
  const partnerLeft = island.status === 'MATCHED' && partnerOf(island) === null;
  const agentName =
    island.members.find((member) => member.participantType === 'AI_AGENT')?.displayName || t('group.mascotName');
  return (
    <SettingsPage
      testId="group-manage"
      title={t('group.manageTitle')}
      badge={partnerLeft ? t('group.partnerLeftBadge') : null}
      state="ready"
    >
      <MeCard>
        <IslandMembersCard
          spaceNo={island.spaceNo}
          conversationId={conversationId}
          members={island.members}
          canDressAgent={can('agent_profile')}
        />
        {can('group_title') ? <IslandNameRow island={island} openEdit={setEdit} /> : null}
      </MeCard>
      <MeCard>
        {can('member_profile') ? <MyNicknameRow island={island} openEdit={setEdit} /> : null}
        {can('agent_profile') ? <AgentNameRow island={island} openEdit={setEdit} /> : null}
        {can('agent_persona') ? <PersonaRow island={island} editable={can('agent_persona.write')} /> : null}
        <AgentReplyModeRow conversationId={conversationId} agentName={agentName} />
        <ReplyIntensityRow conversationId={conversationId} />
      </MeCard>
      <MeCard>
        <NotificationRow conversationId={conversationId} settings={island.notificationSettings} />
        <PinRow conversationId={conversationId} />
      </MeCard>
      <MeCard>
        {can('direct_ai') ? <PrivateChatRow island={island} agentName={agentName} /> : null}
        <HistoryRows conversationId={conversationId} kind="group" canSearch={can('message_search')} />
      </MeCard>
      <DepartureRows island={island} canArchive={can('archive')} />
      <NameEditSheet request={edit} onClose={() => setEdit(null)} />
    </SettingsPage>
  );
}

function PrivateChatRow({
  island,
  agentName,
}: {
  island: Parameters<typeof usePrivateChatOpener>[0];
  agentName: string;
}) {
  const { t } = useI18n();
  const open = usePrivateChatOpener(island, agentName);
  return <MeRow title={t('group.privateChatWith', { name: agentName })} onPress={open} />;
}
