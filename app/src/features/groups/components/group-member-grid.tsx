import type { ManagedGroupMember } from '@lurq/core';
import type { ReactNode } from 'react';
import { useProfileAvatarLink } from '../../../app/feature-api/app-services';
import { AgentAvatar, UserAvatar } from '../../../ui/avatar/avatar';
import { useI18n } from '../../../ui/i18n/i18n';
import { Icon } from '../../../ui/icons/icon';
import { color } from '../../../ui/tokens/color';
import { fontSize } from '../../../ui/tokens/tokens';

const AVATAR_SIZE = 52;

const captionStyle = {
  maxWidth: 72,
  fontSize: fontSize.xs,
  color: color.textSecondary,
  overflow: 'hidden',
  textOverflow: 'ellipsis',
  whiteSpace: 'nowrap' as const,
};

const removeBadge = {
  position: 'absolute' as const,
  top: -4,
  right: -4,
  width: 22,
  height: 22,
  borderRadius: '50%',
  border: `2px solid ${color.bgSurface}`,
  background: color.danger,
  display: 'grid',
  placeItems: 'center',
  padding: 0,
  cursor: 'pointer',
};

const plainButton = { border: 'none', background: 'none', padding: 0, cursor: 'pointer', font: 'inherit' };

function Cell({ caption, children, testId }: { caption: string; children: ReactNode; testId?: string }) {
  return (
    <div data-testid={testId} style={{ display: 'grid', justifyItems: 'center', alignContent: 'start', gap: 6 }}>
      {children}
      <span style={captionStyle}>{caption}</span>
    </div>
  );
}

export interface GroupMemberGridProps {
  conversationId: string;
  members: readonly ManagedGroupMember[];
  agent: { name: string; avatar: string | null };
  busy: boolean;
  /** Opens the costume editor for the octopus; absent where it cannot be dressed. */
  onAgent?: () => void;
  /** Opens adding friends; absent when no one can be added. */
  onAdd?: () => void;
  onRemove(member: ManagedGroupMember): void;
}

/** The group's people (the owner can take others out), its octopus, and the cell that adds friends. */
export function GroupMemberGrid(props: GroupMemberGridProps) {
  const { t } = useI18n();
  const ProfileLink = useProfileAvatarLink();
  return (
    <div data-testid="group-members" style={{ display: 'flex', flexWrap: 'wrap', gap: 16, padding: 16 }}>
      {props.members.map((member) => (
        <Cell key={member.userNo} caption={member.nickname} testId={`group-member-${member.userNo}`}>
          <div style={{ position: 'relative' }}>
            {member.me ? (
              <UserAvatar avatar={member.avatar} name={member.nickname} size={AVATAR_SIZE} />
            ) : (
              <ProfileLink
                label={member.nickname}
                spec={{ userNo: member.userNo, source: 'island_settings', conversationId: props.conversationId }}
              >
                <UserAvatar avatar={member.avatar} name={member.nickname} size={AVATAR_SIZE} />
              </ProfileLink>
            )}
            {member.removable ? (
              <button
                type="button"
                disabled={props.busy}
                aria-label={t('collaboration.removeMember', { name: member.nickname })}
                title={t('collaboration.removeMember', { name: member.nickname })}
                onClick={() => props.onRemove(member)}
                style={removeBadge}
              >
                <Icon name="minus" size={14} strokeWidth={3} color={color.accentOn} />
              </button>
            ) : null}
          </div>
        </Cell>
      ))}
      <Cell caption={t('collaboration.companion')}>
        {props.onAgent ? (
          <button type="button" aria-label={props.agent.name} onClick={props.onAgent} style={plainButton}>
            <AgentAvatar avatar={props.agent.avatar} name={props.agent.name} size={AVATAR_SIZE} />
          </button>
        ) : (
          <AgentAvatar avatar={props.agent.avatar} name={props.agent.name} size={AVATAR_SIZE} />
        )}
      </Cell>
      {props.onAdd ? (
        <Cell caption={t('collaboration.add')}>
          <button
            type="button"
            aria-label={t('collaboration.add')}
            disabled={props.busy}
            onClick={props.onAdd}
            style={{
              ...plainButton,
              width: AVATAR_SIZE,
              height: AVATAR_SIZE,
              borderRadius: '50%',
              border: `1px dashed ${color.borderSubtle}`,
              display: 'grid',
              placeItems: 'center',
            }}
          >
            <Icon name="plus" size={22} color={color.textSecondary} />
          </button>
        </Cell>
      ) : null}
    </div>
  );
}
