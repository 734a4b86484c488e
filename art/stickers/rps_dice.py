"""Random-sticker stills for rock-paper-scissors and the dice (48 x 48 units, 240 x 240 pixels)."""

from __future__ import annotations

from ..lib.canvas import Canvas
from ..lib.palette import INK, LAVENDER, LAVENDER_DARK, VIOLET_DARK, WHITE

S = 48
HAND = "#FFCC4D"
HAND_SHADE = "#E8A82E"


def blank() -> Canvas:
    return Canvas(S, S)


def _finger(c: Canvas, x0: float, y0: float, x1: float, y1: float, w: float = 5.5) -> None:
    c.line(x0, y0, x1, y1, HAND, w)


def rock() -> Canvas:
    """A fist, knuckles up, the thumb folded across the fingers."""
    c = blank().rect(13, 18, 22, 22, HAND).ellipse(24, 40, 11, 4, HAND).rect(18, 40, 12, 6, HAND)
    fingers = blank()
    for i in range(4):
        fingers.paste(blank().ellipse(15.5 + i * 5.7, 17, 3, 5, HAND).outlined(HAND_SHADE))
    c.paste(fingers)
    thumb = blank().ellipse(21, 27, 10, 3.2, HAND).outlined(HAND_SHADE)
    c.paste(thumb)
    c = c.outlined(INK)
    for i in range(4):
        c.rect(14 + i * 5.7, 21, 3, 1, HAND_SHADE)
    return c


def scissors() -> Canvas:
    """The victory sign: index and middle finger up and apart."""
    c = blank().rect(14, 24, 20, 18, HAND).rect(18, 40, 12, 6, HAND)
    c.paste(blank().line(18, 26, 13, 6, HAND, 6).outlined(HAND_SHADE))
    c.paste(blank().line(26, 26, 31, 6, HAND, 6).outlined(HAND_SHADE))
    c.paste(blank().ellipse(30, 26, 4, 3.5, HAND).ellipse(34, 29, 3, 3, HAND).outlined(HAND_SHADE))
    c.paste(blank().ellipse(20, 33, 8, 3, HAND).outlined(HAND_SHADE))
    return c.outlined(INK)


def paper() -> Canvas:
    """An open hand, five fingers spread."""
    c = blank().ellipse(24, 30, 11, 11, HAND).rect(18, 36, 12, 10, HAND)
    for x0, y0, x1, y1 in ((17, 24, 13, 8), (22, 22, 21, 5), (27, 22, 28, 6), (31, 25, 34, 10)):
        c.paste(blank().line(x0, y0, x1, y1, HAND, 5).outlined(HAND_SHADE))
    c.paste(blank().line(15, 32, 7, 24, HAND, 5.5).outlined(HAND_SHADE))
    c = c.outlined(INK)
    c.line(20, 35, 27, 37, HAND_SHADE)
    return c


RPS = {"rps-rock": rock, "rps-scissors": scissors, "rps-paper": paper}

# -- dice ------------------------------------------------------------------------------------------------------
# each face number's direction on the die; opposite faces add up to seven
FACE_VEC = {1: (0, 0, 1), 6: (0, 0, -1), 2: (0, -1, 0), 5: (0, 1, 0), 3: (1, 0, 0), 4: (-1, 0, 0)}
PIPS = {
    1: [(0.5, 0.5)],
    2: [(0.25, 0.25), (0.75, 0.75)],
    3: [(0.25, 0.25), (0.5, 0.5), (0.75, 0.75)],
    4: [(0.25, 0.25), (0.75, 0.25), (0.25, 0.75), (0.75, 0.75)],
    5: [(0.25, 0.25), (0.75, 0.25), (0.5, 0.5), (0.25, 0.75), (0.75, 0.75)],
    6: [(0.25, 0.22), (0.75, 0.22), (0.25, 0.5), (0.75, 0.5), (0.25, 0.78), (0.75, 0.78)],
}


def right_face(top: int, front: int) -> int:
    """The number on the right-hand face of a die showing top and front (the right face is top x front)."""
    t, f = FACE_VEC[top], FACE_VEC[front]
    r = (t[1] * f[2] - t[2] * f[1], t[2] * f[0] - t[0] * f[2], t[0] * f[1] - t[1] * f[0])
    return next(n for n, v in FACE_VEC.items() if v == r)


def _face(c: Canvas, origin, u, v, fill: str, number: int) -> None:
    ox, oy = origin
    corners = [(ox, oy), (ox + u[0], oy + u[1]), (ox + u[0] + v[0], oy + u[1] + v[1]), (ox + v[0], oy + v[1])]
    c.poly(corners, fill)
    for a, b in PIPS[number]:
        x, y = ox + u[0] * a + v[0] * b, oy + u[1] * a + v[1] * b
        if number == 1:  # the one pip is a little octopus
            c.ellipse(x, y, 3.4, 2.8, LAVENDER).rect(x - 3, y + 1, 6, 2, LAVENDER_DARK)
            c.set(int(x - 1.5), int(y - 0.5), INK).set(int(x + 1), int(y - 0.5), INK)
        else:
            c.ellipse(x, y, 1.7, 1.4, VIOLET_DARK)


def die(top: int, front: int, dx: int = 0, dy: int = 0) -> Canvas:
    """A white die seen from above and in front: the top face, the front (left) face and the right face."""
    c = blank()
    cx, ty = 24 + dx, 6 + dy
    _face(c, (cx - 16, ty + 8), (16, -8), (16, 8), WHITE, top)
    _face(c, (cx - 16, ty + 8), (16, 8), (0, 20), "#ECE9F4", front)
    _face(c, (cx, ty + 16), (16, -8), (0, 20), "#CFCBDD", right_face(top, front))
    c = c.outlined(INK)
    c.line(cx, ty + 16, cx, ty + 35, INK)
    return c


DICE = {
    "dice-top-1-front-2": (1, 2),
    "dice-top-2-front-1": (2, 1),
    "dice-top-3-front-1": (3, 1),
    "dice-top-4-front-1": (4, 1),
    "dice-top-5-front-1": (5, 1),
    "dice-top-6-front-2": (6, 2),
}
