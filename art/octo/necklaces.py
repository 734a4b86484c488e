"""Necklaces a01-a07, worn where the dome meets the tentacles (an arc under the mouth)."""

from __future__ import annotations

import math

from ..lib.canvas import Canvas
from ..lib.palette import (
    BLUE, GOLD, GOLD_DARK, GREY_LIGHT, INK, NAVY, ORANGE, PINK, RED, RED_DARK, SKY, STRAWBERRY, WHITE, YELLOW,
    GREY_DARK,
)
from . import anatomy as A

CX = A.CENTRE_X


def arc_points(n: int, a0: float = 25, a1: float = 155, cy: float = 49, rx: float = 15, ry: float = 9.5):
    """Points along the lower arc round the head's bottom, from the right end to the left one."""
    out = []
    for i in range(n):
        a = math.radians(a0 + (a1 - a0) * i / (n - 1))
        out.append((CX + rx * math.cos(a), cy + ry * math.sin(a)))
    return out


def necklace(aid: str) -> Canvas:
    c = A.blank()
    if aid == "a01":  # flower lei
        for i, (x, y) in enumerate(arc_points(9)):
            colour = (PINK, YELLOW, STRAWBERRY, ORANGE)[i % 4]
            c.circle(x, y, 2.6, colour)
            c.set(int(x), int(y), WHITE if colour != YELLOW else ORANGE)
        return c.outlined(INK)
    if aid == "a02":  # lanyard with a press pass
        c.polyline(arc_points(12), SKY, 1.5)
        c.rect(CX - 3, 58, 7, 8, WHITE).rect(CX - 3, 58, 7, 2, BLUE).rect(CX - 1, 61, 3, 2, GREY_DARK)
        c.rect(CX - 2, 64, 5, 1, GREY_LIGHT)
        return c.outlined(INK)
    if aid == "a03":  # sailor's neckerchief
        c.poly([(15, 52), (45, 52), (CX + 0.5, 63)], NAVY)
        c.rect(15, 52, 31, 2, WHITE)
        c.poly([(CX - 3, 58), (CX + 4, 58), (CX + 2, 66), (CX - 1, 66)], RED).rect(CX - 2, 57, 5, 3, RED_DARK)
        return c.outlined(INK)
    if aid == "a04":  # bow tie
        c.poly([(CX - 8, 54), (CX, 57), (CX - 8, 61)], RED).poly([(CX + 9, 54), (CX + 1, 57), (CX + 9, 61)], RED)
        c.rect(CX - 1, 55, 3, 4, RED_DARK).rect(CX - 6, 56, 2, 1, "#FF7A7A").rect(CX + 5, 56, 2, 1, "#FF7A7A")
        return c.outlined(INK)
    if aid == "a05":  # pearls with a pink pendant
        for x, y in arc_points(13):
            c.circle(x, y, 1.4, WHITE)
        c.poly([(CX - 2, 59), (CX + 3, 59), (CX + 0.5, 64)], STRAWBERRY).set(CX, 59, WHITE)
        c = c.outlined(INK)
        for x, y in arc_points(13):
            c.set(int(x), int(y), GREY_LIGHT)
        return c
    if aid == "a06":  # knitted scarf with a hanging end
        c.polyline(arc_points(10, 15, 165, 48, 17, 9), RED, 4)
        c.rect(34, 55, 6, 12, RED).rect(34, 66, 6, 1, RED_DARK)
        for x in range(35, 40, 2):
            c.set(x, 67, RED_DARK)
        for x, y in arc_points(8, 20, 160, 48, 17, 9):
            c.set(int(x), int(y), RED_DARK)
        for y in (58, 61, 64):
            c.rect(34, y, 6, 1, WHITE)
        return c.outlined(INK)
    if aid == "a07":  # gold chain with a star medal
        pts = arc_points(12)
        c.polyline(pts, GOLD_DARK, 1)
        for x, y in pts[::2]:
            c.set(int(x), int(y), GOLD)
        c.circle(CX + 0.5, 62, 4.2, GOLD)
        c.sprite(["..y..", ".yyy.", "yyyyy", ".y.y."], {"y": WHITE}, CX - 2, 60)
        return c.outlined(INK)
    return c


