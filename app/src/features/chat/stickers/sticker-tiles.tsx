import type { ReactNode } from 'react';
import { useRef } from 'react';
import { createThemedStyles } from '../../../ui/styles/themed-styles';

export const GRID_COLUMNS = 5;
export const CELL_HEIGHT = 64;
export const TILE_IMAGE = 58;
const LONG_PRESS_MS = 400;

export function StickerGrid({ children, label }: { children: ReactNode; label: string }) {
  return (
    <div role="group" aria-label={label} style={styles().grid}>
      {children}
    </div>
  );
}

export interface StickerTileProps {
  label: string;
  image?: string | null;
  children?: ReactNode;
  outlined?: boolean;
  testId?: string;
  onPress(): void;
  /** Pressing and holding (or the context menu) opens the sticker's own actions. */
  onLongPress?: () => void;
}

export function StickerTile({ label, image, children, outlined, testId, onPress, onLongPress }: StickerTileProps) {
  const timer = useRef<number | null>(null);
  const held = useRef(false);
  const s = styles();
  const clear = () => {
    if (timer.current !== null) window.clearTimeout(timer.current);
    timer.current = null;
  };
  return (
    <button
      type="button"
      aria-label={label}
      title={label}
      data-testid={testId}
      style={{ ...s.cell, ...(outlined ? s.outlined : null) }}
      onPointerDown={() => {
        held.current = false;
        if (!onLongPress) return;
        clear();
        timer.current = window.setTimeout(() => {
          held.current = true;
          onLongPress();
        }, LONG_PRESS_MS);
      }}
      onPointerUp={clear}
      onPointerLeave={clear}
      onContextMenu={(event) => {
        if (!onLongPress) return;
        event.preventDefault();
        clear();
        held.current = true;
        onLongPress();
      }}
      onClick={() => {
        // the press that opened the sticker's actions does not also send it
        if (held.current) {
          held.current = false;
          return;
        }
        onPress();
      }}
    >
      {image ? (
        <img src={image} alt="" width={TILE_IMAGE} height={TILE_IMAGE} draggable={false} style={s.image} />
      ) : null}
      {children}
    </button>
  );
}

const styles = createThemedStyles((c) => ({
  grid: {
    display: 'grid',
    gridTemplateColumns: `repeat(${GRID_COLUMNS}, 1fr)`,
    gridAutoRows: CELL_HEIGHT,
    padding: '4px 8px 8px',
  },
  cell: {
    position: 'relative',
    display: 'flex',
    flexDirection: 'column',
    alignItems: 'center',
    justifyContent: 'center',
    border: 'none',
    borderRadius: 10,
    background: 'none',
    padding: 0,
    cursor: 'pointer',
    color: c('textBody'),
    font: 'inherit',
  },
  outlined: { boxShadow: `inset 0 0 0 2px ${c('accent')}` },
  image: { objectFit: 'contain', pointerEvents: 'none' },
}));
