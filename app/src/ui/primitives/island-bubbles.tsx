import { useReducedMotion } from '../motion/use-reduced-motion';
import { palette } from '../tokens/palette';

interface Bubble {
  d: number;
  mid: number;
  end: number;
  rise: number;
  peak: number;
  loop: number;
  delay: number;
  still: number;
}

const BUBBLES: Bubble[] = [
  { d: 19, mid: -46, end: -66, rise: 92, peak: 1, loop: 3900, delay: 0, still: 0.45 },
  { d: 15, mid: 46, end: 66, rise: 94, peak: 0.96, loop: 4300, delay: 500, still: 0.6 },
  { d: 13, mid: -18, end: -26, rise: 104, peak: 1, loop: 4000, delay: 1000, still: 0.3 },
  { d: 17, mid: 46, end: 66, rise: 94, peak: 0.96, loop: 4500, delay: 1500, still: 0.7 },
  { d: 12, mid: -46, end: -66, rise: 92, peak: 1, loop: 3700, delay: 2000, still: 0.5 },
  { d: 16, mid: 18, end: 26, rise: 106, peak: 1, loop: 4600, delay: 2600, still: 0.8 },
  { d: 11, mid: -46, end: -66, rise: 92, peak: 1, loop: 4100, delay: 3100, still: 0.4 },
  { d: 14, mid: 46, end: 66, rise: 94, peak: 0.96, loop: 4200, delay: 3600, still: 0.65 },
];

function keyframes(index: number, b: Bubble, k: number): string {
  return `@keyframes lurq-bubble-${index} {
  0% { transform: translate(0px, ${6 * k}px) scale(0.5); opacity: 0; }
  13% { opacity: 1; }
  50% { transform: translate(${b.mid * k}px, ${(-b.rise / 2) * k}px) scale(${b.peak}); }
  80% { opacity: 0.55; }
  100% { transform: translate(${b.end * k}px, ${-b.rise * k}px) scale(0.92); opacity: 0; }
}`;
}

/** The island with bubbles rising from it; every length scales with size / 128. */
export function IslandBubbles({ size = 128 }: { size?: number }) {
  const reduced = useReducedMotion();
  const k = size / 128;
  return (
    <div style={{ position: 'relative', width: size, height: size }} aria-hidden>
      {reduced ? null : (
        <style>
          {BUBBLES.map((b, i) => keyframes(i, b, k)).join('\n')}
          {`@keyframes lurq-glow { from { opacity: 0.6; transform: translateX(-50%) scale(0.92); } to { opacity: 1; transform: translateX(-50%) scale(1.1); } }`}
        </style>
      )}
      <div
        style={{
          position: 'absolute',
          left: '50%',
          bottom: 0,
          width: 158 * k,
          height: 84 * k,
          transform: 'translateX(-50%)',
          borderRadius: '50%',
          background: `radial-gradient(ellipse at center, ${palette.violet[300]} 0%, rgba(167,159,231,0) 70%)`,
          animation: reduced ? undefined : 'lurq-glow 1800ms ease-in-out infinite alternate',
        }}
      />
      {BUBBLES.map((b, i) => {
        const style: React.CSSProperties = {
          position: 'absolute',
          left: `calc(50% - ${(b.d * k) / 2}px)`,
          bottom: 30 * k,
          width: b.d * k,
          height: b.d * k,
          borderRadius: '50%',
          border: `${1.5 * k}px solid ${palette.violet[300]}`,
          background: 'rgba(255,255,255,0.35)',
        };
        if (reduced) {
          const t = b.still;
          style.transform = `translate(${b.end * t * k}px, ${-b.rise * t * k}px)`;
          style.opacity = 0.8;
        } else {
          style.opacity = 0;
          style.animation = `lurq-bubble-${i} ${b.loop}ms linear ${b.delay}ms infinite`;
        }
        return <div key={i} style={style} />;
      })}
    </div>
  );
}
