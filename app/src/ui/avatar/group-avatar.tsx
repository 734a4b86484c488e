import { groupAvatarLayout, PIXEL_SCALE, type GroupAvatarMember, type GroupAvatarPerson } from '@lurq/core';
import type { ReactNode } from 'react';
import { color } from '../tokens/color';
import { pairCoverImage } from './art';
import { AgentAvatar, UserAvatar } from './avatar';
import { RoundPicture } from './round-picture';

export interface GroupAvatarProps {
  members: readonly GroupAvatarMember[];
  size?: number;
  /** The user's own costume as last saved on this island (the local entry). */
  ownCostume?: string | null;
  pendingPartnerAvatar?: string | null;
  /** The island-card form: the partner full size with the octopus as a badge. */
  bare?: boolean;
  collaboration?: boolean;
  /** Draws one member instead of the default avatar (share images draw still pictures). */
  renderMember?: (person: GroupAvatarPerson, size: number) => ReactNode;
}

const BADGE_SHARE = 0.48;
const BADGE_AVATAR_SHARE = 0.72;

/** `GroupAvatar`: the picture of an island (its members, a pair with its octopus, the pair's cover, or the octopus). */
export function GroupAvatar({
  members,
  size = 48,
  ownCostume,
  pendingPartnerAvatar,
  bare = false,
  collaboration = false,
  renderMember,
}: GroupAvatarProps) {
  const layout = groupAvatarLayout({ members, ownCostume, pendingPartnerAvatar, bare, collaboration });
  const member = (person: GroupAvatarPerson, side: number, options: { bare?: boolean } = {}) =>
    renderMember ? (
      renderMember(person, side)
    ) : (
      <UserAvatar
        avatar={person.avatar}
        name={person.name}
        frame={options.bare ? person.avatarFrame : null}
        size={side}
        bare={options.bare}
        pixelScale={options.bare ? undefined : PIXEL_SCALE.island}
      />
    );
  const box = (children: ReactNode, kind: string) => (
    <span
      data-group-avatar={kind}
      style={{ position: 'relative', display: 'inline-flex', width: size, height: size, flexShrink: 0 }}
    >
      {children}
    </span>
  );

  switch (layout.kind) {
    case 'rows': {
      const side = size / 2 - 3;
      return box(
        <span style={{ display: 'flex', flexDirection: 'column', justifyContent: 'center', width: '100%', gap: 2 }}>
          {layout.rows.map((row, index) => (
            <span key={index} style={{ display: 'flex', justifyContent: 'center', gap: 2 }}>
              {row.map((person, column) => (
                <span key={column}>{member(person, side)}</span>
              ))}
            </span>
          ))}
        </span>,
        'rows',
      );
    }
    case 'badged': {
      const badge = size * BADGE_SHARE;
      return box(
        <>
          {layout.partner ? member(layout.partner, size, { bare: true }) : <PersonPlaceholder size={size} />}
          <span
            style={{
              position: 'absolute',
              right: -badge * 0.12,
              bottom: -badge * 0.12,
              width: badge,
              height: badge,
              borderRadius: '50%',
              background: color.bgSurface,
              display: 'flex',
              alignItems: 'center',
              justifyContent: 'center',
            }}
          >
            <AgentAvatar avatar={layout.agentAvatar} size={badge * BADGE_AVATAR_SHARE} />
          </span>
        </>,
        'badged',
      );
    }
    case 'sideBySide': {
      const side = size / 2;
      return box(
        <span style={{ display: 'flex', alignItems: 'center', width: '100%' }}>
          {member(layout.first, side)}
          {member(layout.second, side)}
        </span>,
        'sideBySide',
      );
    }
    case 'cover': {
      const cover = pairCoverImage(layout.pair);
      return box(cover ? <RoundPicture src={cover} size={size} /> : <AgentAvatar avatar={null} size={size} />, 'cover');
    }
    case 'agent':
      return box(<AgentAvatar avatar={layout.agentAvatar} size={size} />, 'agent');
  }
}

/** A partner not known yet: a soft circle with a person outline. */
function PersonPlaceholder({ size }: { size: number }) {
  return (
    <span
      aria-hidden
      style={{
        width: size,
        height: size,
        borderRadius: '50%',
        background: color.bgSubtle,
        display: 'inline-flex',
        alignItems: 'center',
        justifyContent: 'center',
      }}
    >
      <svg
        width={size * 0.5}
        height={size * 0.5}
        viewBox="0 0 24 24"
        fill="none"
        stroke={color.textTertiary}
        strokeWidth="2"
      >
        <circle cx="12" cy="8" r="4" />
        <path d="M4 21c0-4 4-6 8-6s8 2 8 6" strokeLinecap="round" />
      </svg>
    </span>
  );
}
