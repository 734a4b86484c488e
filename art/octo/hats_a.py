"""Hats h01-h11. The dome's top is at y 17; a hat that hugs the head follows the dome slightly outside it."""

from __future__ import annotations

from ..lib.canvas import Canvas
from ..lib.palette import (
    BLACK, BROWN, BROWN_DARK, BROWN_LIGHT, GOLD, GOLD_DARK, GREY_LIGHT, INK, NAVY, PINK, PINK_DARK, RED,
    RED_DARK, SKY, SKY_DARK, STRAWBERRY, TAN, WHITE, YELLOW, GREEN, GREY_DARK,
)
from . import anatomy as A

CX = A.CENTRE_X


def cap(c: Canvas, bottom: float, colour: str, grow: float = 1.0) -> Canvas:
    """The part of a slightly larger dome above y = bottom."""
    dome = A.blank().ellipse(CX, 38, 22 + grow, 21 + grow, colour)
    c.paste(dome.crop(0, 0, A.W, int(bottom)))
    return c


def h01() -> Canvas:  # deerstalker
    c = cap(A.blank(), 29, TAN)
    for x in range(9, 52, 4):
        c.rect(x, 17, 1, 12, BROWN_LIGHT)
    for y in range(19, 29, 4):
        c.rect(8, y, 44, 1, BROWN_LIGHT)
    c.poly([(8, 26), (14, 26), (10, 32)], TAN).poly([(46, 26), (52, 26), (50, 32)], TAN)
    c.rect(12, 27, 36, 3, BROWN).rect(26, 13, 8, 4, TAN).rect(28, 11, 4, 2, BROWN)
    return c.outlined(INK)


def h02() -> Canvas:  # top hat
    c = A.blank().rect(19, 1, 22, 22, BLACK).rect(12, 21, 36, 4, BLACK)
    c.rect(19, 16, 22, 4, RED).rect(21, 3, 2, 12, GREY_DARK)
    return c.outlined(INK)


def h03() -> Canvas:  # captain's hat
    c = A.blank().ellipse(CX, 16, 20, 8, WHITE).rect(11, 16, 38, 8, WHITE)
    c.rect(11, 21, 38, 5, NAVY).poly([(13, 26), (47, 26), (42, 31), (18, 31)], BLACK)
    c.rect(14, 21, 32, 1, GOLD)
    c.sprite(["..g..", "ggggg", "..g..", "g.g.g", ".ggg."], {"g": GOLD}, CX - 2, 13)
    return c.outlined(INK)


def h04() -> Canvas:  # bucket hat
    c = A.blank().ellipse(CX, 16, 15, 7, "#C9B27C").rect(15, 16, 30, 10, "#C9B27C")
    c.poly([(9, 26), (51, 26), (55, 31), (5, 31)], "#B39A62").rect(15, 23, 30, 3, "#8C7440")
    return c.outlined(INK)


def h05() -> Canvas:  # swim cap
    c = cap(A.blank(), 31, SKY)
    c.rect(8, 28, 44, 3, SKY_DARK)
    c.ellipse(20, 22, 3, 2, WHITE).ellipse(36, 20, 2.5, 2, WHITE).ellipse(44, 26, 2, 1.5, WHITE)
    return c.outlined(INK)


def h06() -> Canvas:  # party hat
    cone = [(CX + 0.5, 2), (40, 24), (20, 24)]
    c = A.blank().poly(cone, PINK)
    for y, colour in ((8, YELLOW), (14, SKY), (20, YELLOW)):
        c.paste(A.blank().rect(0, y, A.W, 2, colour).clip(A.blank().poly(cone, "#000")))
    c.circle(CX + 0.5, 2, 3, YELLOW).rect(24, 24, 12, 1, PINK_DARK)
    return c.outlined(INK)


def h07() -> Canvas:  # crown
    c = A.blank().poly([(14, 10), (20, 16), (CX + 0.5, 6), (40, 16), (46, 10), (46, 26), (14, 26)], GOLD)
    c.rect(14, 22, 33, 4, GOLD_DARK)
    c.circle(CX + 0.5, 18, 2.2, RED).circle(20, 20, 1.6, SKY).circle(41, 20, 1.6, GREEN)
    c.circle(14.5, 9.5, 1.5, WHITE).circle(46.5, 9.5, 1.5, WHITE).circle(CX + 0.5, 5.5, 1.5, WHITE)
    return c.outlined(INK)


def h08() -> Canvas:  # knit beanie
    c = cap(A.blank(), 28, RED, 1.5)
    c.rect(7, 24, 46, 6, RED_DARK)
    for x in range(9, 52, 3):
        c.rect(x, 24, 1, 6, RED)
    for x in range(16, 46, 5):
        c.rect(x, 15, 1, 8, RED_DARK)
    c.circle(CX + 0.5, 12, 4.5, WHITE)
    return c.outlined(INK)


def h09() -> Canvas:  # headphones
    band = A.blank().ring(CX + 0.5, 38, 22, 25.5, STRAWBERRY).crop(0, 0, A.W, 37)
    c = A.blank().paste(band)
    for x in (4, 49):
        c.rect(x, 32, 7, 13, PINK).rect(x + (0 if x < 30 else 4), 34, 3, 9, PINK_DARK)
    c.rect(26, 11, 8, 3, WHITE)
    return c.outlined(INK)


def h10() -> Canvas:  # cowboy hat
    c = A.blank().poly([(17, 24), (19, 8), (26, 10), (CX + 0.5, 7), (35, 10), (41, 8), (43, 24)], BROWN)
    c.rect(18, 19, 24, 4, BROWN_DARK).rect(27, 19, 6, 4, GOLD)
    c.poly([(2, 20), (10, 25), (50, 25), (58, 20), (56, 28), (46, 30), (14, 30), (4, 28)], BROWN_LIGHT)
    return c.outlined(INK)


def h11() -> Canvas:  # chef's toque
    c = A.blank()
    for x, y, r in ((20, 11, 7), (CX + 0.5, 7, 8), (41, 11, 7), (25, 13, 6), (36, 13, 6)):
        c.circle(x, y, r, WHITE)
    c.rect(16, 14, 29, 13, WHITE).rect(16, 22, 29, 1, GREY_LIGHT)
    c.rect(22, 5, 2, 1, GREY_LIGHT).rect(37, 8, 2, 1, GREY_LIGHT)
    return c.outlined(INK)


HATS_A = {f"h{i:02d}": f for i, f in enumerate((h01, h02, h03, h04, h05, h06, h07, h08, h09, h10, h11), 1)}
