import { agentAvatarForm, CANVAS_RATIO } from '@lurq/core';
import { useState, type CSSProperties } from 'react';
import { mascotImage } from './art';
import { OctoAvatar } from './octo-avatar';

export interface AgentSpriteProps {
  avatar: string | null | undefined;
  size: number;
  /** While the value is still loading, an empty box holds the place. */
  loading?: boolean;
}

const picture: CSSProperties = { width: '100%', height: '100%', objectFit: 'contain', display: 'block' };

/** The octopus as a free-standing figure (no circle): its costume, a mascot colour or its picture. */
export function AgentSprite({ avatar, size, loading = false }: AgentSpriteProps) {
  const [failed, setFailed] = useState<string | null>(null);
  const box: CSSProperties = { width: size, height: size, display: 'inline-flex', flexShrink: 0 };
  if (loading && !avatar) return <span style={box} data-agent-sprite="loading" />;
  const form = agentAvatarForm(avatar);
  if (form.kind === 'costume') {
    const width = (size * 6) / 7;
    return (
      <span style={{ ...box, alignItems: 'flex-end', justifyContent: 'center' }} data-agent-sprite="costume">
        <span style={{ height: width * CANVAS_RATIO, display: 'inline-flex' }}>
          <OctoAvatar value={form.value} width={width} />
        </span>
      </span>
    );
  }
  const src =
    form.kind === 'photo' && failed !== form.url
      ? form.url
      : mascotImage(form.kind === 'mascot' ? form.variant : 'pink');
  return (
    <span style={box} data-agent-sprite={form.kind}>
      <img
        src={src}
        alt=""
        draggable={false}
        style={picture}
        onError={() => form.kind === 'photo' && setFailed(form.url)}
      />
    </span>
  );
}
