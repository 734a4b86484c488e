import {
  PIXEL_MOTION_MIN_SIZE,
  PIXEL_SCALE,
  pixelSpriteLayout,
  shouldAnimatePixel,
  type PixelMotionId,
  type PixelSkinId,
} from '@lurq/core';
import type { CSSProperties } from 'react';
import { useReducedMotion } from '../motion/use-reduced-motion';
import { pixelMotionImages, pixelStillImage } from './art';

export interface PixelAvatarSpriteProps {
  skin: PixelSkinId;
  motion?: PixelMotionId | null;
  size: number;
  /** Sprite width over the box width: 0.82 normally, 0.92 bare without a frame, 0.86 inside island avatars. */
  scale?: number;
  /** Without the soft round backdrop. */
  bare?: boolean;
  animate?: boolean;
  /** Below this size a motion shows the still picture. */
  minMotionSize?: number;
  backdrop?: string;
}

const layer = (box: { left: number; top: number; width: number; height: number }): CSSProperties => ({
  position: 'absolute',
  left: box.left,
  top: box.top,
  width: box.width,
  height: box.height,
  pointerEvents: 'none',
  imageRendering: 'pixelated',
});

/** One of the fourteen pixel characters, still or in its looping motion. */
export function PixelAvatarSprite({
  skin,
  motion = null,
  size,
  scale = PIXEL_SCALE.normal,
  bare = false,
  animate = true,
  minMotionSize = PIXEL_MOTION_MIN_SIZE,
  backdrop,
}: PixelAvatarSpriteProps) {
  const reducedMotion = useReducedMotion();
  const { sprite, canvas } = pixelSpriteLayout(size, scale);
  const moving = motion && shouldAnimatePixel({ motion, animate, reducedMotion, size, minMotionSize }) ? motion : null;
  const images = moving ? pixelMotionImages(skin, moving) : null;
  return (
    <span
      data-pixel-skin={skin}
      data-pixel-motion={moving ?? 'still'}
      style={{
        position: 'relative',
        display: 'inline-block',
        width: size,
        height: size,
        flexShrink: 0,
        borderRadius: '50%',
        background: bare ? undefined : backdrop,
      }}
    >
      {images ? (
        <>
          <img src={images.body} alt="" draggable={false} style={layer(canvas)} />
          {images.effects ? <img src={images.effects} alt="" draggable={false} style={layer(canvas)} /> : null}
        </>
      ) : (
        <img src={pixelStillImage(skin)} alt="" draggable={false} style={layer(sprite)} />
      )}
    </span>
  );
}
