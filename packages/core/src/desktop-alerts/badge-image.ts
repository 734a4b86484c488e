import { formatBadgeLabel } from './alert-islands.ts';

export const BADGE_SIZE = 32;
export const BADGE_COLOR = '#FA5151';

/** The part of a 2D canvas context the badge needs. */
export interface BadgeCanvas {
  fillStyle: string | CanvasGradient | CanvasPattern;
  font: string;
  textAlign: CanvasTextAlign;
  textBaseline: CanvasTextBaseline;
  clearRect(x: number, y: number, width: number, height: number): void;
  beginPath(): void;
  arc(x: number, y: number, radius: number, start: number, end: number): void;
  fill(): void;
  fillText(text: string, x: number, y: number): void;
  getImageData(x: number, y: number, width: number, height: number): { data: ArrayLike<number> };
}

/**
 * Draws the unread badge, a red disc with the count in white, on a 32 x 32 canvas and answers its RGBA bytes
 * (4096 of them). Labels of three characters ("99+") use 14 px so they fit; shorter ones 18 px.
 */
export function drawUnreadBadge(canvas: BadgeCanvas, total: number): number[] {
  const label = formatBadgeLabel(total);
  const middle = BADGE_SIZE / 2;
  canvas.clearRect(0, 0, BADGE_SIZE, BADGE_SIZE);
  canvas.beginPath();
  canvas.arc(middle, middle, middle, 0, Math.PI * 2);
  canvas.fillStyle = BADGE_COLOR;
  canvas.fill();
  canvas.fillStyle = '#FFFFFF';
  canvas.font = `bold ${label.length >= 3 ? 14 : 18}px sans-serif`;
  canvas.textAlign = 'center';
  canvas.textBaseline = 'middle';
  canvas.fillText(label, middle, middle + 1);
  return Array.from(canvas.getImageData(0, 0, BADGE_SIZE, BADGE_SIZE).data);
}
