"""The frame canvas (60 x 60 units, 600 x 600 pixels) and its round opening."""

from __future__ import annotations

import math

from ..lib.canvas import Canvas

S = 60
SCALE = 10
# the opening's centre and diameter as fractions of the picture, the same numbers the avatar layout uses
CENTRE = (0.4997 * S, 0.513 * S)
RADIUS = 0.7073 * S / 2
CX, CY = CENTRE


def blank() -> Canvas:
    return Canvas(S, S)


def around(n: int, r: float, phase: float = 0.0) -> list[tuple[float, float]]:
    """n points on a circle of radius r round the opening's centre, starting at the top and going clockwise."""
    out = []
    for i in range(n):
        a = math.radians(phase + 360.0 * i / n - 90)
        out.append((CX + r * math.cos(a), CY + r * math.sin(a)))
    return out


def at(angle: float, r: float) -> tuple[float, float]:
    """The point at an angle (degrees clockwise from the top) and radius from the opening's centre."""
    a = math.radians(angle - 90)
    return CX + r * math.cos(a), CY + r * math.sin(a)


def band(c: Canvas, colour: str, r_in: float = RADIUS - 0.5, r_out: float = RADIUS + 5) -> Canvas:
    return c.ring(CX, CY, r_in, r_out, colour)


def open_up(c: Canvas) -> Canvas:
    """Clears the opening, so whatever a frame draws the avatar always shows through the same circle."""
    for x, y in c.cells():
        if math.hypot(x + 0.5 - CX, y + 0.5 - CY) < RADIUS:
            c.set(x, y, None)
    return c
