const FRAME_COUNT = 20;

export const AVATAR_FRAME_IDS: readonly string[] = Array.from(
  { length: FRAME_COUNT },
  (_, index) => `frame${String(index + 1).padStart(2, '0')}`,
);

/** The frame id when it is one of the twenty, else null (no frame is drawn). */
export function resolveFrameId(id: unknown): string | null {
  return typeof id === 'string' && AVATAR_FRAME_IDS.includes(id) ? id : null;
}

/** Where the round opening lies in a frame picture, as fractions of the picture's width and height. */
export const FRAME_GEOMETRY = { centerX: 0.4997, centerY: 0.513, diameter: 0.7073 } as const;

/** The frame picture's box relative to an S x S avatar: the opening fits the avatar exactly. */
export function frameBox(size: number): { left: number; top: number; size: number } {
  const side = size / FRAME_GEOMETRY.diameter;
  return {
    left: size / 2 - FRAME_GEOMETRY.centerX * side,
    top: size / 2 - FRAME_GEOMETRY.centerY * side,
    size: side,
  };
}

export interface Overhang {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

/** How far the frame reaches past each side of the avatar. */
export function frameOverhang(size: number): Overhang {
  const box = frameBox(size);
  return {
    left: -box.left,
    top: -box.top,
    right: box.size - size + box.left,
    bottom: box.size - size + box.top,
  };
}

export interface FrameRoom {
  top: number;
  left: number;
  gap: number;
}

/**
 * Extra room a layout reserves around a framed avatar so the frame does not cover its neighbours, given the
 * layout's own paddings above, to the left and in the gap to the right. The avatar sits 3 units higher than
 * its box for optical balance.
 */
export function avatarFrameRoom(
  frame: string | null | undefined,
  size: number,
  paddings: { top: number; left: number; gap: number },
): FrameRoom {
  if (!resolveFrameId(frame)) return { top: 0, left: 0, gap: 0 };
  const overhang = frameOverhang(size);
  return {
    top: Math.max(0, Math.ceil(overhang.top - (paddings.top - 3) + 2)),
    left: Math.max(0, Math.ceil(overhang.left - paddings.left + 1)),
    gap: Math.max(0, Math.ceil(overhang.right - paddings.gap + 3)),
  };
}
