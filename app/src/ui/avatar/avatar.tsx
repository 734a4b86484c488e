import { agentAvatarForm, avatarInitial, PIXEL_SCALE, resolveFrameId, userAvatarForm } from '@lurq/core';
import type { ReactNode } from 'react';
import { color } from '../tokens/color';
import { mascotImage, pairSideImage } from './art';
import { FramedAvatar } from './framed-avatar';
import { OctoInCircle } from './octo-in-circle';
import { PixelAvatarSprite } from './pixel-avatar-sprite';
import { InitialsCircle, RoundPicture, type InitialsColors } from './round-picture';

export const AVATAR_DEFAULT_SIZE = 36;

export interface UserAvatarProps {
  avatar: string | null | undefined;
  name?: string | null;
  size?: number;
  /** Drawn without a backdrop, a little larger (island cards, profile headers). */
  bare?: boolean;
  frame?: string | null;
  /** The backdrop of octopus and pixel avatars. */
  surface?: string;
  colors?: InitialsColors;
  /** Pixel avatars move (when large enough and motion is not reduced). */
  animate?: boolean;
  minMotionSize?: number;
  /** Overrides the pixel sprite's scale (island avatars use 0.86). */
  pixelScale?: number;
}

/** A person's avatar: pixel character, octopus costume, preset picture, photo, or the name's initial. */
export function UserAvatar(props: UserAvatarProps) {
  const { avatar, name, size = AVATAR_DEFAULT_SIZE, bare = false, surface, colors } = props;
  const frame = resolveFrameId(props.frame);
  const scale = bare && !frame ? PIXEL_SCALE.bare : PIXEL_SCALE.normal;
  const form = userAvatarForm(avatar, name);
  const initials = (
    <InitialsCircle
      initial={form.kind === 'initials' ? form.initial : avatarInitial(name)}
      size={size}
      colors={colors}
      label={name ?? undefined}
    />
  );
  let content: ReactNode;
  switch (form.kind) {
    case 'pixel':
      content = (
        <PixelAvatarSprite
          skin={form.skin}
          motion={form.motion}
          size={size}
          scale={props.pixelScale ?? scale}
          bare={bare}
          animate={props.animate ?? true}
          minMotionSize={props.minMotionSize}
          backdrop={surface ?? color.bgSubtle}
        />
      );
      break;
    case 'costume':
      content = (
        <OctoInCircle
          value={form.value}
          size={size}
          scale={scale}
          background={bare ? undefined : (surface ?? color.bgSubtle)}
        />
      );
      break;
    case 'pair':
      content = <RoundPicture src={pairSideImage(form)} size={size} fallback={initials} />;
      break;
    case 'photo':
      content = <RoundPicture src={form.url} size={size} fallback={initials} background={color.bgSubtle} />;
      break;
    case 'initials':
      content = initials;
  }
  const labelled = (
    <span
      role="img"
      aria-label={name ?? undefined}
      data-avatar-form={form.kind}
      style={{ display: 'inline-flex', flexShrink: 0 }}
    >
      {content}
    </span>
  );
  return frame ? (
    <FramedAvatar frame={frame} size={size}>
      {labelled}
    </FramedAvatar>
  ) : (
    labelled
  );
}

export interface AgentAvatarProps {
  avatar: string | null | undefined;
  name?: string | null;
  size?: number;
  bare?: boolean;
  surface?: string;
}

/** The island's octopus: its costume, a mascot colour, or a photo (the pink mascot when that fails). */
export function AgentAvatar({ avatar, name, size = AVATAR_DEFAULT_SIZE, bare = false, surface }: AgentAvatarProps) {
  const form = agentAvatarForm(avatar);
  const pink = <RoundPicture src={mascotImage('pink')} size={size} />;
  let content: ReactNode;
  if (form.kind === 'costume') {
    content = (
      <OctoInCircle
        value={form.value}
        size={size}
        scale={bare ? PIXEL_SCALE.bare : PIXEL_SCALE.normal}
        background={bare ? undefined : (surface ?? color.bubbleAiBg)}
      />
    );
  } else if (form.kind === 'mascot') {
    content = <RoundPicture src={mascotImage(form.variant)} size={size} />;
  } else {
    content = <RoundPicture src={form.url} size={size} fallback={pink} background={color.bgSubtle} />;
  }
  return (
    <span
      role="img"
      aria-label={name ?? undefined}
      data-avatar-form={form.kind}
      style={{ display: 'inline-flex', flexShrink: 0 }}
    >
      {content}
    </span>
  );
}

export interface AvatarProps extends UserAvatarProps {
  kind?: 'user' | 'ai';
}

/** `Avatar`: a person's (kind "user") or the octopus's (kind "ai") avatar, framed when a frame is given. */
export function Avatar({ kind = 'user', ...props }: AvatarProps) {
  if (kind === 'ai')
    return (
      <AgentAvatar
        avatar={props.avatar}
        name={props.name}
        size={props.size}
        bare={props.bare}
        surface={props.surface}
      />
    );
  return <UserAvatar {...props} />;
}

export interface FriendAvatarProps {
  avatar: string | null | undefined;
  name?: string | null;
  size?: number;
  colors?: InitialsColors;
  frame?: string | null;
  animate?: boolean;
}

/** A friend's avatar in lists and on profile pages. */
export function FriendAvatar({ avatar, name, size, colors, frame, animate }: FriendAvatarProps) {
  return <UserAvatar avatar={avatar} name={name} size={size} colors={colors} frame={frame} animate={animate} />;
}
