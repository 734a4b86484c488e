import { frameBox, resolveFrameId } from '@lurq/core';
import type { ReactNode } from 'react';
import { frameImage } from './art';

/** The frame picture over an S x S avatar, its opening on the avatar; it never takes pointer input. */
export function AvatarFrameOverlay({ frame, size }: { frame: string | null | undefined; size: number }) {
  const id = resolveFrameId(frame);
  const src = id ? frameImage(id) : null;
  if (!src) return null;
  const box = frameBox(size);
  return (
    <img
      src={src}
      alt=""
      draggable={false}
      data-frame={id}
      style={{
        position: 'absolute',
        left: box.left,
        top: box.top,
        width: box.size,
        height: box.size,
        pointerEvents: 'none',
      }}
    />
  );
}

/** An avatar with its frame drawn above it; an unknown frame draws none. */
export function FramedAvatar({
  frame,
  size,
  children,
}: {
  frame: string | null | undefined;
  size: number;
  children: ReactNode;
}) {
  return (
    <span style={{ position: 'relative', display: 'inline-block', width: size, height: size, flexShrink: 0 }}>
      {children}
      <AvatarFrameOverlay frame={frame} size={size} />
    </span>
  );
}
