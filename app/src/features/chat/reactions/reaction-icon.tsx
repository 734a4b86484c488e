import { isAllowedMediaUrl } from '@lurq/core';
import { useState } from 'react';
import { fontSize } from '../../../ui/tokens/tokens';

export interface ReactionLook {
  assetUrl?: string | null;
  emoji?: string | null;
  label?: string | null;
}

/** A reaction's picture; a picture that fails (or may not load) falls back to its emoji, then its label. */
export function ReactionIcon({ look, size }: { look: ReactionLook; size: number }) {
  const [failed, setFailed] = useState(false);
  const url = look.assetUrl && !failed && isAllowedMediaUrl(look.assetUrl) ? look.assetUrl : null;
  if (url) {
    return (
      <img
        src={url}
        alt={look.label ?? look.emoji ?? ''}
        width={size}
        height={size}
        draggable={false}
        referrerPolicy="no-referrer"
        onError={() => setFailed(true)}
        style={{ width: size, height: size, display: 'block' }}
      />
    );
  }
  const emoji = look.emoji?.trim();
  if (emoji) return <span style={{ fontSize: size * 0.8, lineHeight: `${size}px` }}>{emoji}</span>;
  return <span style={{ fontSize: fontSize['2xs'] }}>{look.label ?? ''}</span>;
}
