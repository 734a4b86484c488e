import { isAllowedMediaUrl } from '@lurq/core';

/** Accumulated wheel delta that steps the viewer by one image. */
export const WHEEL_STEP_THRESHOLD = 40;
/** A pause this long between wheel events starts a new gesture. */
export const WHEEL_GESTURE_IDLE_MS = 200;

export interface WheelInput {
  deltaX: number;
  deltaY: number;
  ctrlKey: boolean;
  /** Milliseconds on any steady clock (the event's time stamp). */
  timeStamp: number;
}

/**
 * Turns wheel events into image steps: one step per gesture, however many small events a trackpad swipe sends.
 * The larger axis counts; Ctrl+wheel belongs to zooming.
 */
export function createWheelStepper() {
  let total = 0;
  let stepped = false;
  let last = Number.NEGATIVE_INFINITY;
  return (event: WheelInput): -1 | 0 | 1 => {
    if (event.ctrlKey) return 0;
    if (event.timeStamp - last >= WHEEL_GESTURE_IDLE_MS) {
      total = 0;
      stepped = false;
    }
    last = event.timeStamp;
    if (stepped) return 0;
    total += Math.abs(event.deltaX) > Math.abs(event.deltaY) ? event.deltaX : event.deltaY;
    if (Math.abs(total) < WHEEL_STEP_THRESHOLD) return 0;
    stepped = true;
    return total > 0 ? 1 : -1;
  };
}

export interface KeyInput {
  key: string;
  isComposing?: boolean;
  /** The element the key went to. */
  target?: EventTarget | null;
}

function isTypingTarget(target: EventTarget | null | undefined): boolean {
  if (!target || typeof (target as HTMLElement).tagName !== 'string') return false;
  const element = target as HTMLElement;
  return element.isContentEditable || ['INPUT', 'TEXTAREA', 'SELECT'].includes(element.tagName);
}

/** Right and Down step forward, Left and Up back; never while typing in a field or composing. */
export function keyToStep(event: KeyInput): -1 | 0 | 1 {
  if (event.isComposing || isTypingTarget(event.target)) return 0;
  switch (event.key) {
    case 'ArrowRight':
    case 'ArrowDown':
      return 1;
    case 'ArrowLeft':
    case 'ArrowUp':
      return -1;
    default:
      return 0;
  }
}

/** The largest size of the given proportions that fits the box. */
export function containSize(
  width: number,
  height: number,
  boxWidth: number,
  boxHeight: number,
): { width: number; height: number } {
  if (!(width > 0) || !(height > 0)) return { width: boxWidth, height: boxHeight };
  const scale = Math.min(boxWidth / width, boxHeight / height);
  return { width: width * scale, height: height * scale };
}

export interface Rect {
  x: number;
  y: number;
  width: number;
  height: number;
}

/** The transform that makes the fitted image cover the origin rectangle (for growing out of and back into it). */
export function originTransform(origin: Rect, fitted: Rect): string {
  const scale = Math.max(origin.width / fitted.width, origin.height / fitted.height);
  const dx = origin.x + origin.width / 2 - (fitted.x + fitted.width / 2);
  const dy = origin.y + origin.height / 2 - (fitted.y + fitted.height / 2);
  return `translate(${dx}px, ${dy}px) scale(${scale})`;
}

/** Pictures the viewers may load: our own blob addresses for local picks, else what the media check allows. */
export function isViewableUri(uri: string): boolean {
  return uri.startsWith('blob:') || isAllowedMediaUrl(uri);
}
