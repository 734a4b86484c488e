export interface Frame {
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface Point {
  x: number;
  y: number;
}

const contains = (f: Frame, p: Point) => p.x >= f.x && p.x <= f.x + f.width && p.y >= f.y && p.y <= f.y + f.height;

/** The other cell under the point, if any. */
export function hitOtherId(frames: ReadonlyMap<string, Frame>, draggedId: string, point: Point): string | null {
  for (const [id, frame] of frames) if (id !== draggedId && contains(frame, point)) return id;
  return null;
}

/** The dragged item takes the target's slot. */
export function slotTakeover(order: readonly string[], draggedId: string, targetId: string): string[] {
  const from = order.indexOf(draggedId);
  const to = order.indexOf(targetId);
  if (from < 0 || to < 0 || from === to) return [...order];
  const next = order.filter((id) => id !== draggedId);
  next.splice(to, 0, draggedId);
  return next;
}

/**
 * Between cells: the cells are grouped into rows (tops within half a height of the row's top) and the
 * item goes before the first cell of the pointer's row whose centre lies right of the pointer.
 */
export function dragTargetOrder(
  order: readonly string[],
  frames: ReadonlyMap<string, Frame>,
  draggedId: string,
  pointer: Point,
): string[] {
  const others = order.filter((id) => id !== draggedId && frames.has(id));
  const rows: { top: number; bottom: number; ids: string[] }[] = [];
  for (const id of others) {
    const f = frames.get(id)!;
    const row = rows.find((r) => Math.abs(f.y - r.top) <= f.height / 2);
    if (row) {
      row.ids.push(id);
      row.bottom = Math.max(row.bottom, f.y + f.height);
    } else rows.push({ top: f.y, bottom: f.y + f.height, ids: [id] });
  }
  rows.sort((a, b) => a.top - b.top);
  if (rows.length === 0) return [...order];
  const first = rows[0]!;
  const last = rows[rows.length - 1]!;
  if (pointer.y < first.top) return [draggedId, ...others];
  if (pointer.y > last.bottom) return [...others, draggedId];
  const row =
    rows.find((r) => pointer.y >= r.top && pointer.y <= r.bottom) ?? rows.filter((r) => r.top <= pointer.y).at(-1)!;
  const ids = [...row.ids].sort((a, b) => frames.get(a)!.x - frames.get(b)!.x);
  const before = ids.find((id) => {
    const f = frames.get(id)!;
    return f.x + f.width / 2 > pointer.x;
  });
  const next = [...others];
  if (before === undefined) next.splice(next.indexOf(ids[ids.length - 1]!) + 1, 0, draggedId);
  else next.splice(next.indexOf(before), 0, draggedId);
  return next;
}

/** Target index in a vertical list for a drag of `dy` from `from`; heights are the cells' heights in order. */
export function verticalDragTargetIndex(heights: readonly number[], from: number, dy: number): number {
  const tops: number[] = [];
  heights.reduce((top, h) => (tops.push(top), top + h), 0);
  const top = (tops[from] ?? 0) + dy;
  const bottom = top + (heights[from] ?? 0);
  let target = from;
  for (let i = from + 1; i < heights.length && bottom > tops[i]! + heights[i]! / 2; i += 1) target = i;
  for (let i = from - 1; i >= 0 && top < tops[i]! + heights[i]! / 2; i -= 1) target = i;
  return target;
}

/** How far each cell shifts while the dragged one sits at `to`: the cells it passed make room for it. */
export function verticalDragOffsets(heights: readonly number[], from: number, to: number): number[] {
  const size = heights[from] ?? 0;
  return heights.map((_, i) => {
    if (i === from) return 0;
    if (to > from && i > from && i <= to) return -size;
    if (to < from && i >= to && i < from) return size;
    return 0;
  });
}
