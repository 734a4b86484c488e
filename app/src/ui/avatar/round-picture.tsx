import { useState, type ReactNode } from 'react';
import { color } from '../tokens/color';

/** Cache key of a photo: its URL without the query, which only carries signatures. */
export function photoCacheKey(url: string): string {
  const cut = url.indexOf('?');
  return cut < 0 ? url : url.slice(0, cut);
}

/** A picture cropped to a circle; when it fails to load, `fallback` is drawn instead. */
export function RoundPicture({
  src,
  size,
  fallback,
  background,
}: {
  src: string;
  size: number;
  fallback?: ReactNode;
  background?: string;
}) {
  const [failedSrc, setFailedSrc] = useState<string | null>(null);
  if (failedSrc === src && fallback !== undefined) return <>{fallback}</>;
  return (
    <img
      src={src}
      alt=""
      draggable={false}
      data-cache-key={photoCacheKey(src)}
      onError={() => setFailedSrc(src)}
      style={{
        display: 'block',
        width: size,
        height: size,
        borderRadius: '50%',
        objectFit: 'cover',
        flexShrink: 0,
        background,
      }}
    />
  );
}

export interface InitialsColors {
  background?: string;
  text?: string;
}

/** The name's first character on a tinted circle; an empty circle without a name. */
export function InitialsCircle({
  initial,
  size,
  colors,
  label,
}: {
  initial: string | null;
  size: number;
  colors?: InitialsColors;
  label?: string;
}) {
  return (
    <span
      role="img"
      aria-label={label}
      style={{
        width: size,
        height: size,
        borderRadius: '50%',
        background: colors?.background ?? color.accentSoft,
        color: colors?.text ?? color.accentText,
        display: 'inline-flex',
        alignItems: 'center',
        justifyContent: 'center',
        fontWeight: 700,
        fontSize: Math.max(8, size * 0.42),
        lineHeight: 1,
        flexShrink: 0,
        userSelect: 'none',
      }}
    >
      {initial ?? ''}
    </span>
  );
}
