export const BOTTOM_SHEET_HORIZONTAL_PADDING = 16;
export const SHEET_OPEN_MS = 240;
export const SHEET_OPEN_MEASURED_MS = 280;
export const SHEET_CLOSE_MS = 180;
export const SHEET_CLOSED_CALLBACK_DELAY_MS = 250;
export const SHEET_RIGHT_WIDTH = 380;
const MIN_SLIDE = 480;
const CLOSE_DISTANCE_MIN = 80;
const CLOSE_DISTANCE_RATIO = 0.3;
const PROJECTION_SECONDS = 0.18;

/** How far the panel travels when it opens or closes. */
export function sheetSlideDistance(input: {
  panelSize: number;
  windowHeight: number;
  placement?: 'right';
  measured?: boolean;
  centered?: boolean;
}): number {
  if (input.placement === 'right') return Math.max(MIN_SLIDE, input.panelSize);
  const includeWindow = !(input.measured && !input.centered);
  return Math.max(MIN_SLIDE, input.panelSize, includeWindow ? input.windowHeight : 0);
}

/** On release: the offset projected by the downward speed (px/s) closes when past the threshold. */
export function shouldCloseOnRelease(offset: number, downwardSpeed: number, panelHeight: number): boolean {
  const projected = offset + PROJECTION_SECONDS * downwardSpeed;
  return projected > Math.max(CLOSE_DISTANCE_MIN, CLOSE_DISTANCE_RATIO * panelHeight);
}
