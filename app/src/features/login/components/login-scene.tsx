import { useEffect, useRef, useState } from 'react';
import { OCTOPUS, PLACEMENTS, SCENE_WIDTH } from './login-scene-art';
import { PixelSprite } from './pixel-sprite';
import { color } from '../../../ui/tokens/color';
import { fontFamily } from '../../../ui/tokens/font-family';
import { LOGIN_COLUMN_MAX_WIDTH } from './step-frame';

const LONG_PRESS_MS = 800;
const MAX_SCALE = 1.5;
const NARROWEST_WIDTH = 384;

/** One factor for every sprite: bigger with room, capped by the width, a little more on wide windows. */
export function sceneScale(width: number, height: number): number {
  let scale = Math.min(MAX_SCALE, Math.max(0.5, (height - 360) / 300), width / NARROWEST_WIDTH);
  if (width > height && width > SCENE_WIDTH) scale *= Math.min(1.5, width / SCENE_WIDTH);
  return Math.max(0.4, scale);
}

function useWindowSize(): { width: number; height: number } {
  const read = () => ({ width: window.innerWidth, height: window.innerHeight });
  const [size, setSize] = useState(read);
  useEffect(() => {
    const update = () => setSize(read());
    window.addEventListener('resize', update);
    return () => window.removeEventListener('resize', update);
  }, []);
  return size;
}

export interface LoginSceneProps {
  /** Called after a long press on the wordmark. */
  onWordmarkLongPress?: () => void;
}

/** The decoration behind the method step; sprites stay clear of the centre column. */
export function LoginScene({ onWordmarkLongPress }: LoginSceneProps) {
  const { width, height } = useWindowSize();
  const scale = sceneScale(width, height);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const columnHalf = LOGIN_COLUMN_MAX_WIDTH / 2 + 8;
  const stopPress = () => clearTimeout(timer.current);
  useEffect(() => stopPress, []);

  return (
    <div style={{ position: 'absolute', inset: 0, overflow: 'hidden', pointerEvents: 'none' }}>
      {PLACEMENTS.map((placement, index) => {
        const unit = placement.unit * scale;
        const spriteWidth = Math.max(...placement.art.rows.map((row) => row.length)) * unit;
        let left =
          placement.anchor === 'left'
            ? placement.x * scale
            : placement.anchor === 'right'
              ? width - placement.x * scale - spriteWidth
              : width / 2 + placement.x * scale;
        // keep sprites beside the content column, never over it
        const centre = width / 2;
        if (
          left + spriteWidth > centre - columnHalf &&
          left < centre + columnHalf &&
          placement.y * scale > 140 * scale
        ) {
          left = left + spriteWidth / 2 < centre ? centre - columnHalf - spriteWidth : centre + columnHalf;
        }
        return <PixelSprite key={index} art={placement.art} unit={unit} style={{ left, top: placement.y * scale }} />;
      })}
      <div
        style={{
          position: 'absolute',
          left: '50%',
          top: 56 * scale,
          transform: 'translateX(-50%)',
          display: 'flex',
          flexDirection: 'column',
          alignItems: 'center',
          gap: 12 * scale,
          pointerEvents: 'auto',
          userSelect: 'none',
        }}
        data-testid="login-wordmark"
        onPointerDown={() => {
          stopPress();
          if (onWordmarkLongPress) timer.current = setTimeout(onWordmarkLongPress, LONG_PRESS_MS);
        }}
        onPointerUp={stopPress}
        onPointerLeave={stopPress}
      >
        <PixelSprite art={OCTOPUS} unit={6 * scale} style={{ position: 'relative' }} />
        <span style={{ fontFamily: fontFamily.pixel, fontSize: 40 * scale, letterSpacing: 4, color: color.accentText }}>
          LURQ
        </span>
      </div>
    </div>
  );
}
