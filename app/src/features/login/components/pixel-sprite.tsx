import type { CSSProperties } from 'react';

/** A sprite drawn from rows of palette letters; "." is empty. One letter is one pixel unit. */
export interface SpriteArt {
  rows: readonly string[];
  palette: Readonly<Record<string, string>>;
}

/** One path per colour, each pixel a unit square: a few nodes however large the sprite. */
export function spritePaths(art: SpriteArt): { fill: string; d: string }[] {
  const byColour = new Map<string, string[]>();
  art.rows.forEach((row, y) => {
    for (let x = 0; x < row.length; x += 1) {
      const fill = art.palette[row.charAt(x)];
      if (!fill) continue;
      const parts = byColour.get(fill) ?? [];
      parts.push(`M${x} ${y}h1v1h-1z`);
      byColour.set(fill, parts);
    }
  });
  return [...byColour.entries()].map(([fill, parts]) => ({ fill, d: parts.join('') }));
}

export function PixelSprite({ art, unit, style }: { art: SpriteArt; unit: number; style?: CSSProperties }) {
  const width = Math.max(...art.rows.map((row) => row.length));
  const height = art.rows.length;
  return (
    <svg
      aria-hidden
      width={width * unit}
      height={height * unit}
      viewBox={`0 0 ${width} ${height}`}
      shapeRendering="crispEdges"
      style={{ position: 'absolute', ...style }}
    >
      {spritePaths(art).map((path) => (
        <path key={path.fill} d={path.d} fill={path.fill} />
      ))}
    </svg>
  );
}
