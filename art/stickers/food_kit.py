"""Bowls, plates and toppings shared by the dish stills (48 x 48 units)."""

from __future__ import annotations

import math

from ..lib.canvas import Canvas
from ..lib.palette import GREEN, GREY_LIGHT, INK, LEAF, WHITE

S = 48
RICE = WHITE
RICE_SHADE = "#E4E0EA"
NOODLE = "#F8DC8C"
NOODLE_SHADE = "#E0B85A"
CHILI_SOUP = "#E8552E"
BROTH = "#F3D9A4"
SOY = "#8A4B22"
SOY_DARK = "#5E2F12"
BOWL = "#FFFFFF"
BOWL_BAND = "#3B86FF"


def blank() -> Canvas:
    return Canvas(S, S)


RIM_Y = 21  # the bowl's rim: an ellipse 42 x 17 round (24, RIM_Y)


def soup(colour: str) -> Canvas:
    """The surface of a soup, in the coordinates food is drawn in (see in_bowl)."""
    return blank().ellipse(24, RIM_Y - 2, 20, 7.5, colour)


def in_bowl(food: Canvas, band: str = BOWL_BAND, body: str = BOWL) -> Canvas:
    """Food in a bowl seen from above the rim. Food is drawn 2 units higher than it shows; what lies outside the
    bowl's opening and below the rim is cut away, so toppings can heap over the back of the rim."""
    inner = blank().ellipse(24, RIM_Y, 20, 7.5, "#000")
    back = blank().ellipse(24, RIM_Y, 21, 8.5, "#D9D4E6").outlined(INK)
    keep = blank().rect(0, 0, S, RIM_Y, "#000").paste(inner)
    front = blank().ellipse(24, RIM_Y, 21, 17, body).rect(0, 0, S, RIM_Y, None)
    front.rect(3, RIM_Y + 8, 42, 2, band).rect(16, RIM_Y + 15, 16, 3, body)
    for x, y in inner.filled_cells():
        front.set(x, y, None)
    return back.paste(food.shifted(0, 2).clip(keep)).paste(front.outlined(INK))


def plate(cx: float = 24, cy: float = 32, rx: float = 22, ry: float = 11, colour: str = WHITE) -> Canvas:
    c = blank().ellipse(cx, cy + 1.5, rx, ry, GREY_LIGHT).ellipse(cx, cy, rx, ry, colour)
    c.ellipse(cx, cy, rx - 4, ry - 2.5, "#F4F2F7")
    return c.outlined(INK)


def mound(c: Canvas, cx: float, cy: float, rx: float, ry: float, colour: str = RICE, shade: str = RICE_SHADE) -> None:
    """A heap of rice: a dome with a few grains marked."""
    c.ellipse(cx, cy, rx, ry, colour)
    for i in range(7):
        a = math.radians(i * 51)
        c.rect(cx + rx * 0.6 * math.cos(a), cy + ry * 0.5 * math.sin(a), 2, 1, shade)


def noodles(c: Canvas, x0: float, x1: float, y0: float, y1: float, colour: str = NOODLE, shade: str = NOODLE_SHADE,
            width: float = 1.2, within: Canvas | None = None) -> None:
    """Wavy strands across a surface, kept inside `within` (a soup's surface by default)."""
    strands = blank()
    y = y0
    i = 0
    while y <= y1:
        pts = [(x, y + (1 if (x // 3 + i) % 2 else -1) * 0.8) for x in range(int(x0), int(x1) + 1, 3)]
        strands.polyline(pts, colour if i % 2 else shade, width)
        y += 2
        i += 1
    c.paste(strands.clip(within if within is not None else soup("#000")))


def scallion(c: Canvas, spots: list[tuple[float, float]]) -> None:
    for i, (x, y) in enumerate(spots):
        c.rect(x, y, 2, 1, GREEN if i % 2 else LEAF).set(int(x), int(y), "#C8F0A0")


def steam(c: Canvas, xs: list[float], top: float = 2) -> None:
    for x in xs:
        c.polyline([(x, top + 9), (x + 1.5, top + 6), (x, top + 3), (x + 1.5, top)], "#D8D4E4", 1.2)
