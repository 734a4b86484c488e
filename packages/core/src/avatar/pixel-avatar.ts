export const PIXEL_SKIN_IDS = [
  'skin01',
  'skin02',
  'skin03',
  'skin04',
  'skin05',
  'skin06',
  'skin07',
  'skin08',
  'skin09',
  'skin10',
  'skin11',
  'skin12',
  'skin13',
  'skin14',
] as const;
export type PixelSkinId = (typeof PIXEL_SKIN_IDS)[number];

export interface PixelMotion {
  id: PixelMotionId;
  /** One loop of the animation. */
  loopMs: number;
  /** Whether an effects layer is drawn over the body. */
  effects: boolean;
}

export const PIXEL_MOTIONS = [
  { id: 'march', loopMs: 1770, effects: false },
  { id: 'music', loopMs: 1920, effects: true },
  { id: 'doze', loopMs: 3840, effects: true },
  { id: 'greet', loopMs: 2560, effects: true },
  { id: 'shy', loopMs: 2640, effects: true },
] as const satisfies readonly { id: string; loopMs: number; effects: boolean }[];
export type PixelMotionId = (typeof PIXEL_MOTIONS)[number]['id'];

export interface PixelAvatar {
  skin: PixelSkinId;
  motion: PixelMotionId | null;
}

const PIXEL_PATH = /(?:^|\/)avatar\/pixel\/(skin\d{2})(?:-([A-Za-z0-9_]+))?\.png(?=[?#]|$)/;

export const isPixelSkin = (id: string): id is PixelSkinId => (PIXEL_SKIN_IDS as readonly string[]).includes(id);
const isMotion = (id: string): id is PixelMotionId => PIXEL_MOTIONS.some((motion) => motion.id === id);

/** The pixel avatar a value names (as a path or inside a URL); an unknown motion counts as none. */
export function parsePixelAvatar(value: unknown): PixelAvatar | null {
  if (typeof value !== 'string') return null;
  const match = PIXEL_PATH.exec(value);
  if (!match || !isPixelSkin(match[1]!)) return null;
  const motion = match[2];
  return { skin: match[1], motion: motion !== undefined && isMotion(motion) ? motion : null };
}

export function encodePixelAvatar(skin: PixelSkinId, motion?: PixelMotionId | null): string {
  return `avatar/pixel/${skin}${motion ? `-${motion}` : ''}.png`;
}

/** Below this size a motion shows the still picture. */
export const PIXEL_MOTION_MIN_SIZE = 40;

/** The animation canvas (80 x 88 units) and where the 60 x 70 sprite sits on it. */
export const PIXEL_CANVAS = { width: 80, height: 88, spriteLeft: 10, spriteTop: 18, spriteWidth: 60, spriteHeight: 70 };

export const PIXEL_SCALE = { normal: 0.82, bare: 0.92, island: 0.86 } as const;

export interface Box {
  left: number;
  top: number;
  width: number;
  height: number;
}

/** Where the still sprite and the animation canvas go inside an S x S box, at scale k. */
export function pixelSpriteLayout(size: number, scale: number): { unit: number; sprite: Box; canvas: Box } {
  const unit = (size * scale) / PIXEL_CANVAS.spriteWidth;
  const sprite = {
    width: PIXEL_CANVAS.spriteWidth * unit,
    height: PIXEL_CANVAS.spriteHeight * unit,
    left: (size - PIXEL_CANVAS.spriteWidth * unit) / 2,
    top: (size - PIXEL_CANVAS.spriteHeight * unit) / 2,
  };
  const canvas = {
    left: sprite.left - PIXEL_CANVAS.spriteLeft * unit,
    top: sprite.top - PIXEL_CANVAS.spriteTop * unit,
    width: PIXEL_CANVAS.width * unit,
    height: PIXEL_CANVAS.height * unit,
  };
  return { unit, sprite, canvas };
}

export function shouldAnimatePixel(options: {
  motion: PixelMotionId | null | undefined;
  animate: boolean;
  reducedMotion: boolean;
  size: number;
  minMotionSize?: number;
}): boolean {
  const minimum = options.minMotionSize ?? PIXEL_MOTION_MIN_SIZE;
  return Boolean(options.motion) && options.animate && !options.reducedMotion && options.size >= minimum;
}
