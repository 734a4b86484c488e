export const IMAGE_BUBBLE_MAX_W = 200;
export const IMAGE_BUBBLE_MAX_H = 280;
export const IMAGE_BUBBLE_MIN_EDGE = 72;
export const IMAGE_BUBBLE_FALLBACK = 160;

export interface BubbleSize {
  width: number;
  height: number;
}

/** An image or video box: fitted into 200 × 280, each side at least 72; unknown sizes give 160 × 160. */
export function computeBubbleSize(width: number | null | undefined, height: number | null | undefined): BubbleSize {
  if (!width || !height || !(width > 0) || !(height > 0) || !Number.isFinite(width) || !Number.isFinite(height)) {
    return { width: IMAGE_BUBBLE_FALLBACK, height: IMAGE_BUBBLE_FALLBACK };
  }
  const scale = Math.min(IMAGE_BUBBLE_MAX_W / width, IMAGE_BUBBLE_MAX_H / height);
  return {
    width: Math.max(IMAGE_BUBBLE_MIN_EDGE, Math.round(width * scale)),
    height: Math.max(IMAGE_BUBBLE_MIN_EDGE, Math.round(height * scale)),
  };
}

/** Large emoji drawn instead of a bubble (and stickers): one 120, two 80 each, three 64 each. */
export function stickerSize(count: number): number {
  if (count >= 3) return 64;
  if (count === 2) return 80;
  return 120;
}

export const STICKER_GAP = 4;
