import { costumePartBox, costumePartImage } from './art';

const FILL = 0.78;
const CANVAS = { width: 600, height: 700 };

/**
 * `PartThumb`: one costume part shown on its own, scaled so the larger side of its visible box takes 0.78 of the
 * cell and that box is centred.
 */
export function PartThumb({ partId, size, dimmed = false }: { partId: string; size: number; dimmed?: boolean }) {
  const src = costumePartImage(partId);
  const box = costumePartBox(partId);
  if (!src || !box) return <span style={{ display: 'inline-block', width: size, height: size }} />;
  const [x, y, width, height] = box;
  const scale = (FILL * size) / Math.max(width, height, 1);
  return (
    <span
      data-part={partId}
      style={{
        position: 'relative',
        display: 'inline-block',
        width: size,
        height: size,
        overflow: 'hidden',
        flexShrink: 0,
        opacity: dimmed ? 0.35 : 1,
      }}
    >
      <img
        src={src}
        alt=""
        draggable={false}
        style={{
          position: 'absolute',
          maxWidth: 'none',
          width: CANVAS.width * scale,
          height: CANVAS.height * scale,
          left: size / 2 - (x + width / 2) * scale,
          top: size / 2 - (y + height / 2) * scale,
          pointerEvents: 'none',
        }}
      />
    </span>
  );
}
