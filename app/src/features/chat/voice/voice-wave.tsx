import { useEffect, useState } from 'react';

const STEP_MS = 300;

/** The three-step sound wave: all three arcs at rest, stepping through one, two, three while playing. */
export function VoiceWave({ playing, mirrored, size = 18 }: { playing: boolean; mirrored: boolean; size?: number }) {
  const [tick, setTick] = useState(0);
  useEffect(() => {
    if (!playing) return undefined;
    const timer = window.setInterval(() => setTick((n) => n + 1), STEP_MS);
    return () => {
      window.clearInterval(timer);
      setTick(0);
    };
  }, [playing]);
  const step = playing ? (tick % 3) + 1 : 3;
  return (
    <svg
      width={size}
      height={size}
      viewBox="0 0 24 24"
      aria-hidden="true"
      data-step={step}
      style={{ transform: mirrored ? 'scaleX(-1)' : undefined, flex: 'none' }}
      fill="none"
      stroke="currentColor"
      strokeWidth={2.2}
      strokeLinecap="round"
    >
      <circle cx="6" cy="12" r="1.6" fill="currentColor" stroke="none" />
      <path d="M10 8.5a5 5 0 0 1 0 7" opacity={step >= 2 ? 1 : 0.25} />
      <path d="M14 5a10 10 0 0 1 0 14" opacity={step >= 3 ? 1 : 0.25} />
    </svg>
  );
}
