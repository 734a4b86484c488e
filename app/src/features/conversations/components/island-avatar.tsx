import type { IslandMember, IslandSummary } from '@lurq/core';
import { Avatar } from '../../../ui/avatar/avatar';
import { color } from '../../../ui/tokens/color';

// The avatar views check photo addresses themselves; costume and pixel values are not addresses.
const pictureOf = (member: IslandMember | undefined) => member?.avatar ?? null;

function MemberAvatar({ member, size }: { member: IslandMember | undefined; size: number }) {
  return (
    <Avatar
      kind={member?.participantType === 'AI_AGENT' ? 'ai' : 'user'}
      avatar={pictureOf(member)}
      name={member?.displayName}
      size={size}
    />
  );
}

/**
 * The picture of an island's group row: a collaboration group's first members in a grid, a pair's partner (or
 * the one waiting to join) with the octopus as a small badge.
 */
export function IslandAvatar({ island, size = 48 }: { island: IslandSummary; size?: number }) {
  const users = island.members.filter((member) => member.participantType === 'USER');
  const agent = island.members.find((member) => member.participantType === 'AI_AGENT');
  if (island.collaborationGroup) {
    const cell = size / 2 - 1;
    return (
      <span
        data-island-avatar="group"
        style={{
          width: size,
          height: size,
          flexShrink: 0,
          display: 'grid',
          gridTemplateColumns: `${cell}px ${cell}px`,
          gap: 2,
          borderRadius: size * 0.32,
          overflow: 'hidden',
          background: color.bgSubtle,
        }}
      >
        {users.slice(0, 4).map((member) => (
          <MemberAvatar key={member.participantId} member={member} size={cell} />
        ))}
      </span>
    );
  }
  const partner = users[1];
  const badge = Math.round(size * 0.42);
  return (
    <span data-island-avatar="pair" style={{ position: 'relative', width: size, height: size, flexShrink: 0 }}>
      {partner ? (
        <MemberAvatar member={partner} size={size} />
      ) : (
        <Avatar avatar={island.pendingPartnerAvatar} size={size} />
      )}
      <span
        style={{
          position: 'absolute',
          right: -2,
          bottom: -2,
          borderRadius: '50%',
          border: `2px solid ${color.bgSurface}`,
          display: 'flex',
        }}
      >
        <MemberAvatar member={agent} size={badge} />
      </span>
    </span>
  );
}

/** The octopus of an island's private chat row. */
export function AgentAvatar({ island, size = 36 }: { island: IslandSummary; size?: number }) {
  return <MemberAvatar member={island.members.find((member) => member.participantType === 'AI_AGENT')} size={size} />;
}

/** One person as the unread speakers show them. */
export function PersonAvatar({ name, avatar, size }: { name: string | null; avatar: string | null; size: number }) {
  return <Avatar avatar={avatar} name={name} size={size} />;
}
