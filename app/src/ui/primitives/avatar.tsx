import { useState } from 'react';
import { color } from '../tokens/color';

export function avatarInitial(name: string | null | undefined): string {
  const first = Array.from((name ?? '').trim())[0];
  return first ? first.toUpperCase() : '?';
}

export function Avatar({
  uri,
  name,
  size = 40,
  shape = 'circle',
  online,
}: {
  uri?: string | null;
  name?: string | null;
  size?: number;
  shape?: 'circle' | 'squircle' | 'rounded';
  online?: boolean;
}) {
  const [failed, setFailed] = useState(false);
  const corner = shape === 'circle' ? size / 2 : shape === 'squircle' ? size * 0.32 : 8;
  return (
    <span style={{ position: 'relative', display: 'inline-block', width: size, height: size, flexShrink: 0 }}>
      {uri && !failed ? (
        <img
          src={uri}
          alt={name ?? ''}
          onError={() => setFailed(true)}
          style={{ width: size, height: size, borderRadius: corner, objectFit: 'cover' }}
        />
      ) : (
        <span
          aria-label={name ?? undefined}
          style={{
            width: size,
            height: size,
            borderRadius: corner,
            background: color.accentSoft,
            color: color.accentText,
            display: 'flex',
            alignItems: 'center',
            justifyContent: 'center',
            fontWeight: 700,
            fontSize: size * 0.42,
          }}
        >
          {avatarInitial(name)}
        </span>
      )}
      {online ? (
        <span
          style={{
            position: 'absolute',
            right: 0,
            bottom: 0,
            width: size / 4,
            height: size / 4,
            borderRadius: '50%',
            background: color.online,
            border: `2px solid ${color.bgSurface}`,
          }}
        />
      ) : null}
    </span>
  );
}
