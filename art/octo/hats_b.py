"""Hats h12-h22."""

from __future__ import annotations

from ..lib.canvas import Canvas
from ..lib.palette import (
    BLACK, BLUE_DARK, CREAM, GOLD, GOLD_DARK, GREEN, GREEN_DARK, GREY, GREY_DARK, GREY_LIGHT, INK, LEAF,
    NAVY, ORANGE, PINK, PINK_DARK, PINK_LIGHT, RED, RED_DARK, SKY, STRAWBERRY, WHITE, YELLOW,
)
from . import anatomy as A
from .hats_a import CX, cap


def h12() -> Canvas:  # wizard hat
    c = A.blank().poly([(16, 24), (28, 6), (34, 0), (44, 4), (36, 6), (44, 24)], BLUE_DARK)
    c.poly([(6, 24), (54, 24), (50, 29), (10, 29)], BLUE_DARK).rect(16, 21, 28, 3, GOLD)
    for x, y in ((26, 14), (35, 18), (31, 9)):
        c.sprite([".y.", "yyy", ".y."], {"y": YELLOW}, x, y)
    return c.outlined(INK)


def h13() -> Canvas:  # baseball cap
    c = cap(A.blank(), 28, RED, 1)
    c.poly([(28, 25), (54, 25), (57, 29), (28, 29)], RED_DARK).rect(8, 25, 22, 3, RED_DARK)
    c.circle(CX + 0.5, 16.5, 1.6, RED_DARK).rect(18, 19, 8, 5, WHITE).rect(20, 20, 4, 3, RED)
    return c.outlined(INK)


def h14() -> Canvas:  # flower crown
    c = A.blank().ring(CX + 0.5, 38, 21, 23, LEAF).crop(0, 0, A.W, 28)
    c = A.blank().paste(c)
    flowers = ((11, 26, PINK), (16, 21, YELLOW), (23, 18, SKY), (CX + 0.5, 17, STRAWBERRY), (38, 18, YELLOW),
               (44, 21, PINK), (49, 26, SKY))
    for x, y, colour in flowers:
        c.circle(x, y, 2.8, colour).circle(x, y, 1, GOLD if colour != YELLOW else ORANGE)
    for x, y in ((19, 20), (34, 17), (47, 23)):
        c.rect(x, y, 2, 1, GREEN_DARK)
    return c.outlined(INK)


def h15() -> Canvas:  # beret
    c = A.blank().ellipse(27, 20, 22, 8, RED).rect(10, 24, 36, 3, RED_DARK)
    c.rect(26, 9, 2, 4, RED_DARK).ellipse(18, 17, 4, 1.5, "#FF6B64")
    return c.outlined(INK)


def h16() -> Canvas:  # Santa hat
    c = A.blank().poly([(12, 24), (22, 10), (34, 6), (46, 12), (54, 26), (50, 30), (46, 18), (48, 24)], RED)
    c.rect(8, 22, 44, 6, WHITE).circle(50.5, 29, 4, WHITE)
    for x in range(10, 51, 4):
        c.set(x, 24, GREY_LIGHT)
    return c.outlined(INK)


def h17() -> Canvas:  # graduation cap
    c = cap(A.blank(), 27, BLACK, 0.5)
    c.poly([(CX + 0.5, 6), (56, 14), (CX + 0.5, 21), (5, 14)], BLACK)
    c.poly([(CX + 0.5, 8), (52, 14), (CX + 0.5, 19), (9, 14)], GREY_DARK)
    c.circle(CX + 0.5, 13.5, 1.5, GOLD).polyline([(CX, 13), (44, 17), (46, 26)], GOLD, 1)
    c.rect(45, 26, 3, 5, GOLD).rect(45, 30, 3, 1, GOLD_DARK)
    return c.outlined(INK)


def h18() -> Canvas:  # viking helmet
    c = cap(A.blank(), 28, GREY, 1)
    c.rect(7, 24, 46, 4, GREY_DARK).rect(29, 16, 3, 12, GREY_DARK)
    for x in (10, 20, 40, 50):
        c.set(x, 25, GREY_LIGHT)
    c.polyline([(12, 22), (7, 16), (6, 8), (8, 4)], CREAM, 4).polyline([(48, 22), (53, 16), (54, 8), (52, 4)], CREAM, 4)
    return c.outlined(INK)


def h19() -> Canvas:  # cupcake hat: frosting swirl, sprinkles and a cherry
    c = A.blank().ellipse(CX, 24, 20, 6, PINK).ellipse(CX, 18, 15, 5, PINK).ellipse(CX, 13, 9, 4, PINK)
    c.ellipse(CX, 24, 20, 6, PINK).rect(12, 24, 37, 4, PINK_DARK)
    for x, y in ((18, 22), (26, 25), (35, 21), (42, 24), (24, 16), (33, 15), (28, 12)):
        c.rect(x, y, 2, 1, (YELLOW, SKY, WHITE, GREEN)[(x + y) % 4])
    c.circle(CX + 0.5, 6.5, 3.5, RED).rect(CX, 1, 1, 3, GREEN_DARK).set(CX - 1, 5, WHITE)
    c.ellipse(20, 16, 3, 1.2, PINK_LIGHT)
    return c.outlined(INK)


def h20() -> Canvas:  # turtle-shell helmet
    c = cap(A.blank(), 28, GREEN, 1)
    for x, y in ((CX + 0.5, 20), (20, 24), (41, 24)):
        c.poly([(x - 4, y), (x - 2, y - 3), (x + 2, y - 3), (x + 4, y), (x + 2, y + 3), (x - 2, y + 3)], GREEN_DARK)
        c.poly([(x - 2.5, y), (x - 1, y - 1.8), (x + 1, y - 1.8), (x + 2.5, y), (x + 1, y + 1.8), (x - 1, y + 1.8)],
               LEAF)
    c.rect(7, 26, 46, 3, "#E8D38A")
    return c.outlined(INK)


def h21() -> Canvas:  # bunny ears
    c = A.blank()
    for x, tilt in ((20, -3), (40, 3)):
        c.poly([(x - 4, 24), (x - 5 + tilt, 6), (x + tilt, 0), (x + 5 + tilt, 6), (x + 4, 24)], WHITE)
        c.poly([(x - 2, 22), (x - 2.5 + tilt, 8), (x + tilt, 4), (x + 2.5 + tilt, 8), (x + 2, 22)], PINK)
    c.paste(A.blank().ring(CX + 0.5, 38, 21, 23, NAVY).crop(0, 0, A.W, 24))
    return c.outlined(INK)


def h22() -> Canvas:  # tiara
    c = A.blank().poly([(15, 25), (18, 18), (23, 21), (CX + 0.5, 10), (38, 21), (43, 18), (46, 25)], GREY_LIGHT)
    c.rect(14, 24, 33, 3, GREY).circle(CX + 0.5, 18, 3, STRAWBERRY).set(CX, 17, WHITE)
    c.circle(18.5, 21.5, 1.2, SKY).circle(42.5, 21.5, 1.2, SKY)
    c.rect(17, 24, 1, 1, WHITE).rect(43, 24, 1, 1, WHITE)
    return c.outlined(INK)


HATS_B = {f"h{i:02d}": f for i, f in enumerate((h12, h13, h14, h15, h16, h17, h18, h19, h20, h21, h22), 12)}
