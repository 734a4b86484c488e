import { CANVAS_RATIO } from '@lurq/core';
import type { ComposedOctopusProps } from './composed-octopus';
import { OctoAvatar } from './octo-avatar';

/** A costume drawn at `scale` of the box, centred in an S x S circle (bottom of the body on the lower edge). */
export function OctoInCircle({
  value,
  size,
  scale,
  background,
  onAllLoaded,
}: {
  value: string;
  size: number;
  scale: number;
  background?: string;
  onAllLoaded?: ComposedOctopusProps['onAllLoaded'];
}) {
  const width = size * scale;
  const height = width * CANVAS_RATIO;
  return (
    <span
      style={{
        position: 'relative',
        display: 'inline-block',
        width: size,
        height: size,
        flexShrink: 0,
        borderRadius: '50%',
        background,
      }}
    >
      <span style={{ position: 'absolute', left: (size - width) / 2, top: (size - height) / 2 }}>
        <OctoAvatar value={value} width={width} onAllLoaded={onAllLoaded} />
      </span>
    </span>
  );
}
