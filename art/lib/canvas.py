"""A unit grid of colours. Every picture is drawn here in units and scaled by a whole number at the end.

A pixel (x, y) belongs to a shape when its centre (x + 0.5, y + 0.5) lies inside it, so shapes drawn with
the same numbers always cover the same cells whatever the scale.
"""

from __future__ import annotations

import math
from typing import Iterable, Optional, Sequence

Colour = Optional[str]  # "#RRGGBB" or "#RRGGBBAA"; None is transparent
Point = tuple[float, float]


class Canvas:
    def __init__(self, w: int, h: int):
        self.w = w
        self.h = h
        self.px: list[list[Colour]] = [[None] * w for _ in range(h)]

    # -- cells ---------------------------------------------------------------------------------------
    def get(self, x: int, y: int) -> Colour:
        if 0 <= x < self.w and 0 <= y < self.h:
            return self.px[y][x]
        return None

    def set(self, x: int, y: int, c: Colour) -> "Canvas":
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c
        return self

    def cells(self) -> Iterable[tuple[int, int]]:
        for y in range(self.h):
            for x in range(self.w):
                yield x, y

    def filled(self) -> Iterable[tuple[int, int, str]]:
        for y, row in enumerate(self.px):
            for x, c in enumerate(row):
                if c is not None:
                    yield x, y, c

    def filled_cells(self) -> list[tuple[int, int]]:
        return [(x, y) for x, y, _ in self.filled()]

    def blank(self) -> "Canvas":
        return Canvas(self.w, self.h)

    def copy(self) -> "Canvas":
        out = self.blank()
        out.px = [row[:] for row in self.px]
        return out

    # -- shapes --------------------------------------------------------------------------------------
    def fill_where(self, inside, c: Colour, box: Optional[tuple[float, float, float, float]] = None) -> "Canvas":
        x0, y0, x1, y1 = box if box else (0, 0, self.w, self.h)
        xs = range(max(0, math.floor(x0)), min(self.w, math.ceil(x1) + 1))
        for y in range(max(0, math.floor(y0)), min(self.h, math.ceil(y1) + 1)):
            row = self.px[y]
            py = y + 0.5
            for x in xs:
                if inside(x + 0.5, py):
                    row[x] = c
        return self

    def rect(self, x: float, y: float, w: float, h: float, c: Colour) -> "Canvas":
        return self.fill_where(lambda px, py: x <= px < x + w and y <= py < y + h, c, (x, y, x + w, y + h))

    def ellipse(self, cx: float, cy: float, rx: float, ry: float, c: Colour) -> "Canvas":
        return self.fill_where(
            lambda px, py: ((px - cx) / rx) ** 2 + ((py - cy) / ry) ** 2 <= 1.0,
            c,
            (cx - rx - 1, cy - ry - 1, cx + rx + 1, cy + ry + 1),
        )

    def circle(self, cx: float, cy: float, r: float, c: Colour) -> "Canvas":
        return self.ellipse(cx, cy, r, r, c)

    def ring(self, cx: float, cy: float, r_in: float, r_out: float, c: Colour) -> "Canvas":
        def inside(px: float, py: float) -> bool:
            d = math.hypot(px - cx, py - cy)
            return r_in <= d <= r_out

        return self.fill_where(inside, c, (cx - r_out - 1, cy - r_out - 1, cx + r_out + 1, cy + r_out + 1))

    def poly(self, pts: Sequence[Point], c: Colour) -> "Canvas":
        xs = [p[0] for p in pts]
        ys = [p[1] for p in pts]

        def inside(px: float, py: float) -> bool:
            hit = False
            j = len(pts) - 1
            for i in range(len(pts)):
                xi, yi = pts[i]
                xj, yj = pts[j]
                if (yi > py) != (yj > py) and px < (xj - xi) * (py - yi) / (yj - yi) + xi:
                    hit = not hit
                j = i
            return hit

        return self.fill_where(inside, c, (min(xs), min(ys), max(xs), max(ys)))

    def line(self, x0: float, y0: float, x1: float, y1: float, c: Colour, width: float = 1.0) -> "Canvas":
        """A stroke of the given width (a round pen) between two cell centres."""
        half = width / 2.0
        ax, ay, bx, by = x0 + 0.5, y0 + 0.5, x1 + 0.5, y1 + 0.5
        dx, dy = bx - ax, by - ay
        length2 = dx * dx + dy * dy

        def inside(px: float, py: float) -> bool:
            t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length2))
            qx, qy = ax + t * dx, ay + t * dy
            return math.hypot(px - qx, py - qy) <= half

        return self.fill_where(
            inside, c, (min(x0, x1) - width, min(y0, y1) - width, max(x0, x1) + width, max(y0, y1) + width)
        )

    def polyline(self, pts: Sequence[Point], c: Colour, width: float = 1.0) -> "Canvas":
        for a, b in zip(pts, pts[1:]):
            self.line(a[0], a[1], b[0], b[1], c, width)
        return self

    def sprite(
        self, rows: Sequence[str], pal: dict[str, Colour], x: int, y: int, flip: bool = False, k: int = 1
    ) -> "Canvas":
        """Rows of palette letters, each letter k x k units; "." and letters missing from the palette leave the
        cells as they are."""
        for j, row in enumerate(rows):
            cells = row[::-1] if flip else row
            for i, ch in enumerate(cells):
                if ch in pal:
                    for dy in range(k):
                        for dx in range(k):
                            self.set(x + i * k + dx, y + j * k + dy, pal[ch])
        return self

    # -- layers --------------------------------------------------------------------------------------
    def paste(self, other: "Canvas", dx: int = 0, dy: int = 0) -> "Canvas":
        for x, y, c in other.filled():
            self.set(x + dx, y + dy, c)
        return self

    def shifted(self, dx: int, dy: int) -> "Canvas":
        return self.blank().paste(self, dx, dy)

    def flipped(self) -> "Canvas":
        out = self.blank()
        for x, y, c in self.filled():
            out.set(self.w - 1 - x, y, c)
        return out

    def rotated_cw(self) -> "Canvas":
        """The canvas turned a quarter turn clockwise (width and height swap)."""
        out = Canvas(self.h, self.w)
        for x, y, c in self.filled():
            out.px[x][self.h - 1 - y] = c
        return out

    def outlined(self, c: str, diagonal: bool = False) -> "Canvas":
        """The layer with a one-unit border of colour c around everything drawn on it."""
        out = self.copy()
        near = [(1, 0), (-1, 0), (0, 1), (0, -1)]
        if diagonal:
            near += [(1, 1), (1, -1), (-1, 1), (-1, -1)]
        src, dst, w, h = self.px, out.px, self.w, self.h
        for y, row in enumerate(src):
            for x, cell in enumerate(row):
                if cell is None:
                    continue
                for dx, dy in near:
                    nx, ny = x + dx, y + dy
                    if 0 <= nx < w and 0 <= ny < h and src[ny][nx] is None:
                        dst[ny][nx] = c
        return out

    def recolour(self, mapping: dict[str, Colour]) -> "Canvas":
        out = self.copy()
        for x, y, c in self.filled():
            if c in mapping:
                out.px[y][x] = mapping[c]
        return out

    def clip(self, mask: "Canvas") -> "Canvas":
        """Keeps only the cells that are drawn on the mask too."""
        out = self.blank()
        for x, y, c in self.filled():
            if mask.get(x, y) is not None:
                out.px[y][x] = c
        return out

    def crop(self, x: int, y: int, w: int, h: int) -> "Canvas":
        out = Canvas(w, h)
        for j in range(h):
            for i in range(w):
                out.px[j][i] = self.get(x + i, y + j)
        return out

    def bounds(self) -> Optional[tuple[int, int, int, int]]:
        """[x, y, w, h] of the drawn cells, or None on an empty canvas."""
        xs = [x for x, _, _ in self.filled()]
        ys = [y for _, y, _ in self.filled()]
        if not xs:
            return None
        return min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1


def layered(w: int, h: int, layers: Iterable[Canvas]) -> Canvas:
    out = Canvas(w, h)
    for layer in layers:
        out.paste(layer)
    return out
