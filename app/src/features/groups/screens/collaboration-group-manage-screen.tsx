import { groupManagementView } from '@lurq/core';
import { useNavigate } from 'react-router';
import { useCore } from '../../../app/feature-api/app-services';
import type { IslandSettingsPageProps } from '../../../app/feature-api/feature-manifest';
import { useRouteAvailable } from '../../../app/feature-api/layout-hooks';
import { useIslandCapabilities } from '../../../app/feature-api/messaging-hooks';
import { useI18n } from '../../../ui/i18n/i18n';
import { goBackOrHome } from '../../../ui/navigation/go-back';
import { MeCard, MeRow, MeSubpageHeader } from '../../../ui/primitives/settings-kit';
import { Spinner } from '../../../ui/primitives/spinner';
import { color } from '../../../ui/tokens/color';
import { fontSize } from '../../../ui/tokens/tokens';
import { GroupMemberGrid } from '../components/group-member-grid';
import { useManagedGroup } from '../hooks/use-managed-group';

const encode = encodeURIComponent;

/** `CollaborationGroupManageScreen`: a collaboration group's island settings, its members and leaving it. */
export default function CollaborationGroupManageScreen({ island, rows }: IslandSettingsPageProps) {
  const { t } = useI18n();
  const core = useCore();
  const navigate = useNavigate();
  const can = useIslandCapabilities(island.conversationId);
  const introduction = useRouteAvailable('group-introduction/[groupNo]');
  const { group, availability, busy, remove, leave } = useManagedGroup(island);
  const view = group ? groupManagementView(group, availability, core.currentUserNo()) : null;
  const agent = island.members.find((member) => member.participantType === 'AI_AGENT');
  const agentName = agent?.displayName || group?.agentName || t('group.mascotName');
  const groupNo = island.collaborationGroup?.groupNo ?? '';
  const openCostume = () => {
    const query = new URLSearchParams({ spaceNo: island.spaceNo, target: 'ai' });
    if (agent?.avatar) query.set('initial', agent.avatar);
    void navigate(`/costume?${query.toString()}`);
  };
  const openWizard = (mode: 'add' | 'edit') => void navigate(`/groups/create?groupNo=${encode(groupNo)}&${mode}=true`);

  return (
    <main
      data-testid="collaboration-group-manage"
      data-group-no={groupNo}
      style={{ position: 'absolute', inset: 0, display: 'flex', flexDirection: 'column', background: color.bgApp }}
    >
      <MeSubpageHeader title={t('collaboration.manageTitle')} onBack={() => goBackOrHome(navigate)} />
      <div style={{ flex: 1, minHeight: 0, overflowY: 'auto' }}>
        <div style={{ padding: '0 16px 24px', display: 'grid', gap: 12 }}>
          {view?.aiPending ? (
            <p
              data-testid="group-ai-pending"
              style={{ margin: 0, color: color.textSecondary, fontSize: fontSize.sm, lineHeight: 1.5 }}
            >
              {t('collaboration.chatAiPending')}
            </p>
          ) : null}
          <MeCard>
            {view ? (
              <GroupMemberGrid
                conversationId={island.conversationId}
                members={view.members}
                agent={{ name: agentName, avatar: agent?.avatar ?? null }}
                busy={busy}
                onAgent={can('agent_profile') ? openCostume : undefined}
                onAdd={view.canAdd ? () => openWizard('add') : undefined}
                onRemove={(member) => remove(member.userNo, member.nickname)}
              />
            ) : (
              <div style={{ display: 'flex', justifyContent: 'center', padding: 24 }}>
                <Spinner size={24} />
              </div>
            )}
          </MeCard>
          <MeCard>
            <MeRow
              title={t('collaboration.titleLabel')}
              value={group?.title ?? island.displayName}
              onPress={view?.owner ? () => openWizard('edit') : undefined}
            />
            {rows.profile}
            {introduction ? (
              <MeRow
                title={t('collaboration.groupIntroduction')}
                onPress={() => void navigate(`/group-introduction/${encode(groupNo)}`)}
              />
            ) : null}
          </MeCard>
          <MeCard>{rows.notifications}</MeCard>
          <MeCard>{rows.history}</MeCard>
          <MeCard>
            <MeRow title={t('collaboration.leave')} danger onPress={busy ? undefined : leave} />
          </MeCard>
        </div>
      </div>
    </main>
  );
}
