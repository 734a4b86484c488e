export const PANEL_HEIGHT_DEADBAND = 2;

/**
 * Settles a measured page height: the first value counts; a value within the dead band of the settled one is
 * ignored; a height that only flips back and forth between two values (a layout feeding back on itself) settles on
 * the larger one, and the flipping is ignored from then on. A third height starts over.
 */
export function createPanelHeightGate(deadband = PANEL_HEIGHT_DEADBAND): (height: number) => number {
  let settled: number | null = null;
  let before: number | null = null;
  let flip: readonly [number, number] | null = null;
  const near = (a: number, b: number) => Math.abs(a - b) <= deadband;
  return (height) => {
    if (settled === null) return (settled = height);
    if (near(height, settled)) return settled;
    if (flip) {
      if (near(height, flip[0]) || near(height, flip[1])) return settled;
      flip = null;
    } else if (before !== null && near(height, before)) {
      flip = [Math.min(before, settled), Math.max(before, settled)];
      return (settled = flip[1]);
    }
    before = settled;
    return (settled = height);
  };
}
