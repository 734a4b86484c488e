import type { CSSProperties } from 'react';
import { palette } from '../../../ui/tokens/palette';
import { color } from '../../../ui/tokens/color';
import { radius } from '../../../ui/tokens/tokens';
import type { ChatRole } from '../rows/chat-row-types';

export const AVATAR_SIZE = 30;
export const TEXT_SIZE = 16;
export const TEXT_LINE = 22;
/** The message column takes at most 78 % of the row. */
export const MESSAGE_COLUMN = '78%';

export interface BubbleTone {
  bg: string;
  fg: string;
  border: string;
}

/** Own bubbles in the accent (the pressed shade while their menu is open), the AI's lavender, others' white. */
export function chatBubbleTone(role: ChatRole, pressed = false): BubbleTone {
  switch (role) {
    case 'me':
      return { bg: pressed ? palette.violet[600] : color.bubbleMeBg, fg: color.bubbleMeText, border: 'transparent' };
    case 'ai':
      return { bg: pressed ? color.bgActive : color.bubbleAiBg, fg: color.bubbleAiText, border: color.bubbleAiBorder };
    default:
      return {
        bg: pressed ? color.bgActive : color.bubbleThemBg,
        fg: color.bubbleThemText,
        border: color.borderSubtle,
      };
  }
}

/** The bubble radius everywhere but the sender's bottom corner, which takes 6. */
export function chatBubbleCorners(mine: boolean): string {
  const r = radius.bubble;
  return mine ? `${r}px ${r}px 6px ${r}px` : `${r}px ${r}px ${r}px 6px`;
}

export function chatTextBubbleStyle(role: ChatRole, pressed = false): CSSProperties {
  const tone = chatBubbleTone(role, pressed);
  return {
    background: tone.bg,
    color: tone.fg,
    border: `1px solid ${tone.border}`,
    borderRadius: chatBubbleCorners(role === 'me'),
    padding: '9px 13px',
    fontSize: TEXT_SIZE,
    lineHeight: `${TEXT_LINE}px`,
    whiteSpace: 'pre-wrap',
    overflowWrap: 'anywhere',
    boxShadow: role === 'me' ? chatOwnBubbleShadow : undefined,
    minWidth: 0,
  };
}

/** Violet at 0.24, radius 4, offset 2. */
export const chatOwnBubbleShadow = `0 2px 4px rgba(113, 104, 214, 0.24)`;

export function chatPhotoBubbleStyle(mine: boolean, width: number, height: number): CSSProperties {
  return {
    width,
    height,
    borderRadius: chatBubbleCorners(mine),
    overflow: 'hidden',
    position: 'relative',
    background: color.bgSubtle,
    flexShrink: 0,
  };
}
