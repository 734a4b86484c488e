export interface SpringConfig {
  stiffness: number;
  damping: number;
  mass: number;
}

/** The attachment panel's spring: heavily damped, no overshoot. */
export const PANEL_SPRING: SpringConfig = { stiffness: 1000, damping: 500, mass: 3 };

const REST_DISTANCE = 0.5;
const REST_SPEED = 1;
const MAX_STEP_S = 1 / 30;

/**
 * One step of a damped spring towards `target` over `dt` seconds (semi-implicit Euler in sub-steps, stable for
 * the stiff panel spring); `rest` once it is close enough to stop.
 */
export function springStep(
  position: number,
  velocity: number,
  target: number,
  dt: number,
  config: SpringConfig = PANEL_SPRING,
): { position: number; velocity: number; rest: boolean } {
  let x = position;
  let v = velocity;
  let left = Math.min(dt, MAX_STEP_S);
  const h = 1 / 1000;
  while (left > 0) {
    const step = Math.min(h, left);
    const force = -config.stiffness * (x - target) - config.damping * v;
    v += (force / config.mass) * step;
    x += v * step;
    left -= step;
  }
  const rest = Math.abs(x - target) < REST_DISTANCE && Math.abs(v) < REST_SPEED;
  return rest ? { position: target, velocity: 0, rest } : { position: x, velocity: v, rest };
}
