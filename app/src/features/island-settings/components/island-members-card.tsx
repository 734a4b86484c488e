import type { IslandMember } from '@lurq/core';
import { useNavigate } from 'react-router';
import { useProfileAvatarLink } from '../../../app/feature-api/app-services';
import { AgentAvatar, UserAvatar } from '../../../ui/avatar/avatar';
import { useI18n } from '../../../ui/i18n/i18n';
import { color } from '../../../ui/tokens/color';
import { fontSize } from '../../../ui/tokens/tokens';

const AVATAR_SIZE = 52;

const nameStyle = {
  maxWidth: 72,
  fontSize: fontSize.xs,
  color: color.textSecondary,
  overflow: 'hidden',
  textOverflow: 'ellipsis',
  whiteSpace: 'nowrap' as const,
};

function Cell({ name, children }: { name: string; children: React.ReactNode }) {
  return (
    <div style={{ display: 'grid', justifyItems: 'center', gap: 6 }}>
      {children}
      <span style={nameStyle}>{name}</span>
    </div>
  );
}

/** The island's people and its octopus; a person opens their profile, the octopus its costume editor. */
export function IslandMembersCard(props: {
  spaceNo: string;
  conversationId: string;
  members: readonly IslandMember[];
  /** The octopus can be dressed on this island. */
  canDressAgent: boolean;
}) {
  const { t } = useI18n();
  const navigate = useNavigate();
  const ProfileLink = useProfileAvatarLink();
  const people = props.members.filter((member) => member.participantType === 'USER');
  const agent = props.members.find((member) => member.participantType === 'AI_AGENT');
  const agentName = agent?.displayName || t('group.mascotName');
  const openCostume = () => {
    const query = new URLSearchParams({ spaceNo: props.spaceNo, target: 'ai' });
    if (agent?.avatar) query.set('initial', agent.avatar);
    void navigate(`/costume?${query.toString()}`);
  };
  return (
    <div data-testid="island-members" style={{ display: 'flex', flexWrap: 'wrap', gap: 16, padding: 16 }}>
      {people.map((member) => {
        const name = member.displayName || '';
        const avatar = <UserAvatar avatar={member.avatar} name={name} frame={member.avatarFrame} size={AVATAR_SIZE} />;
        return (
          <Cell key={member.participantId} name={name}>
            {member.userNo ? (
              <ProfileLink
                label={name}
                spec={{
                  userNo: member.userNo,
                  source: 'island_settings',
                  conversationId: props.conversationId,
                  hideMessage: people.length <= 2,
                }}
              >
                {avatar}
              </ProfileLink>
            ) : (
              avatar
            )}
          </Cell>
        );
      })}
      <Cell name={agentName}>
        {props.canDressAgent ? (
          <button
            type="button"
            data-testid="island-agent-avatar"
            aria-label={agentName}
            onClick={openCostume}
            style={{ border: 'none', background: 'none', padding: 0, cursor: 'pointer' }}
          >
            <AgentAvatar avatar={agent?.avatar} name={agentName} size={AVATAR_SIZE} />
          </button>
        ) : (
          <span data-testid="island-agent-avatar">
            <AgentAvatar avatar={agent?.avatar} name={agentName} size={AVATAR_SIZE} />
          </span>
        )}
      </Cell>
    </div>
  );
}
