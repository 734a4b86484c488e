type Curve = readonly [number, number, number, number];

const curves = {
  easeOut: [0.22, 1, 0.36, 1],
  easeInOut: [0.65, 0, 0.35, 1],
  spring: [0.34, 1.56, 0.64, 1],
  easeContent: [0.2, 0.7, 0.3, 1],
  easeMascot: [0.4, 0, 0.2, 1],
} as const satisfies Record<string, Curve>;

export const motion = {
  ...curves,
  fast: 120,
  base: 200,
  slow: 320,
  slide: 450,
  progress: 420,
  mascot: 340,
  backExit: 440,
  alarmRing: 1500,
  alarmSettle: 280,
} as const;

export function cubicBezierCss(curve: Curve): string {
  return `cubic-bezier(${curve.join(', ')})`;
}

// Solves the x of the bezier for t by bisection; good to well under a pixel for UI motion.
function bezier([x1, y1, x2, y2]: Curve): (x: number) => number {
  const at = (a: number, b: number, t: number) => 3 * a * t * (1 - t) ** 2 + 3 * b * t * t * (1 - t) + t ** 3;
  return (x) => {
    if (x <= 0) return 0;
    if (x >= 1) return 1;
    let lo = 0;
    let hi = 1;
    for (let i = 0; i < 30; i += 1) {
      const mid = (lo + hi) / 2;
      if (at(x1, x2, mid) < x) lo = mid;
      else hi = mid;
    }
    return at(y1, y2, (lo + hi) / 2);
  };
}

export const easeOut = bezier(curves.easeOut);
export const easeInOut = bezier(curves.easeInOut);
export const easeSpring = bezier(curves.spring);
export const easeContent = bezier(curves.easeContent);
export const easeMascot = bezier(curves.easeMascot);
