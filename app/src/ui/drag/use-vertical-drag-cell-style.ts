import type { CSSProperties } from 'react';
import { verticalDragOffsets } from './drag-geometry';
import { shadowCss } from '../tokens/tokens';

/** Style of one cell of a vertical list while another (or this one) is dragged. */
export function useVerticalDragCellStyle(input: {
  keys: readonly string[];
  order: readonly string[];
  draggingKey: string | null;
  cellKey: string;
  heights: readonly number[];
  dragOffsetY: number;
}): CSSProperties {
  const { keys, order, draggingKey, cellKey, heights, dragOffsetY } = input;
  if (!draggingKey) return { transform: 'none', transition: 'transform 150ms ease-out' };
  if (cellKey === draggingKey) {
    return {
      transform: `translateY(${dragOffsetY}px) scale(1.025)`,
      boxShadow: shadowCss('lg'),
      zIndex: 2,
      position: 'relative',
    };
  }
  const offsets = verticalDragOffsets(heights, keys.indexOf(draggingKey), order.indexOf(draggingKey));
  return {
    transform: `translateY(${offsets[keys.indexOf(cellKey)] ?? 0}px)`,
    transition: 'transform 200ms cubic-bezier(0.5, 1, 0.89, 1)',
  };
}
