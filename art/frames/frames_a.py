"""Frames 01-10: Soccer, Pitch, Ice crystal, Gamepad, Planet, Clouds, Flower wreath, Pink gingham, Cream cake,
Forest mushroom."""

from __future__ import annotations

import math

from ..lib.canvas import Canvas
from ..lib.palette import (
    BLACK, BLUE, BROWN, CREAM, GLASS, GOLD, GREEN, GREEN_DARK, GREY, GREY_DARK, GREY_LIGHT, INK, LEAF, NAVY,
    ORANGE, PINK, PINK_DARK, RED, SKY, SKY_DARK, STRAWBERRY, WHITE, YELLOW,
)
from .common import CX, CY, RADIUS, around, at, band, blank


def ball(c: Canvas, x: float, y: float, r: float) -> Canvas:
    """A black-and-white football."""
    b = blank().circle(x, y, r, WHITE)
    b.poly([(x + r * 0.45 * math.cos(math.radians(a)), y + r * 0.45 * math.sin(math.radians(a)))
            for a in range(-90, 270, 72)], BLACK)
    for a in range(-90 + 36, 270, 72):
        px, py = x + r * 0.95 * math.cos(math.radians(a)), y + r * 0.95 * math.sin(math.radians(a))
        b.circle(px, py, r * 0.28, BLACK)
    return c.paste(b.clip(blank().circle(x, y, r, "#000")).outlined(INK))


def soccer() -> Canvas:
    c = band(blank(), WHITE)
    for x, y in around(12, RADIUS + 2.5):
        c.circle(x, y, 1.8, BLACK)
    c = c.outlined(INK)
    ball(c, 50, 50, 7)
    ball(c, 8, 9, 4.5)
    return c


def pitch() -> Canvas:
    c = band(blank(), GREEN)
    for i in range(0, 360, 30):
        stripe = blank()
        for r in range(int(RADIUS) - 1, int(RADIUS) + 7):
            x, y = at(i + 7, r)
            stripe.circle(x, y, 2.2, LEAF)
        c.paste(stripe.clip(blank().ring(CX, CY, RADIUS - 0.5, RADIUS + 5, "#000")))
    c.ring(CX, CY, RADIUS + 1.5, RADIUS + 2.3, WHITE)
    c = c.outlined(INK)
    flag = blank().rect(50, 4, 1, 12, GREY_DARK).poly([(51, 4), (57, 6), (51, 9)], RED)
    c.paste(flag.outlined(INK))
    ball(c, 10, 51, 4.5)
    return c


def snowflake(c: Canvas, x: float, y: float, r: float, colour: str = WHITE) -> None:
    for a in range(0, 180, 60):
        dx, dy = r * math.cos(math.radians(a)), r * math.sin(math.radians(a))
        c.line(x - dx, y - dy, x + dx, y + dy, colour)
    c.set(int(x), int(y), SKY)


def ice_crystal() -> Canvas:
    c = band(blank(), "#CDEFFF")
    for i, (x, y) in enumerate(around(8, RADIUS + 3, 22.5)):
        tip = at(22.5 + 45 * i, RADIUS + 9)
        c.poly([(x - 2, y), (tip[0], tip[1]), (x + 2, y)], GLASS)
    c.ring(CX, CY, RADIUS + 3.5, RADIUS + 4.5, "#9ED8F5")
    c = c.outlined(SKY_DARK)
    for x, y in around(8, RADIUS + 2.5):
        snowflake(c, x, y, 2.5)
    return c


def gamepad() -> Canvas:
    c = band(blank(), GREY_DARK)
    for i, (x, y) in enumerate(around(16, RADIUS + 2.5)):
        c.circle(x, y, 1.2, (RED, SKY, YELLOW, GREEN)[i % 4])
    c = c.outlined(INK)
    pad = blank().ellipse(16, 52, 9, 6, GREY).ellipse(44, 52, 9, 6, GREY).rect(16, 46, 28, 12, GREY)
    pad.rect(12, 51, 7, 2, BLACK).rect(14, 49, 2, 7, BLACK).rect(13, 49, 2, 7, None).rect(14, 49, 2, 6, BLACK)
    for (x, y), colour in zip(((44, 49), (47, 52), (41, 52), (44, 55)), (GREEN, RED, BLUE, YELLOW)):
        pad.circle(x, y, 1.4, colour)
    pad.rect(27, 52, 3, 1, GREY_DARK).rect(31, 52, 3, 1, GREY_DARK)
    return c.paste(pad.outlined(INK))


def planet() -> Canvas:
    c = band(blank(), NAVY)
    for x, y in around(14, RADIUS + 2.5, 10):
        c.set(int(x), int(y), WHITE)
    for x, y in around(5, RADIUS + 3.5, 40):
        c.sprite([".y.", "yyy", ".y."], {"y": YELLOW}, int(x) - 1, int(y) - 1)
    c = c.outlined(INK)
    p = blank().circle(48, 11, 6, ORANGE).rect(42, 10, 13, 1, "#FFB070")
    p.paste(blank().ellipse(48, 11, 11, 2.5, GOLD).ellipse(48, 11, 8, 1.2, None).rect(40, 5, 16, 6, None))
    c.paste(p.outlined(INK))
    c.paste(blank().circle(9, 51, 4, GREY_LIGHT).circle(8, 50, 1, GREY).circle(11, 53, 0.8, GREY).outlined(INK))
    return c


def cloud(c: Canvas, x: float, y: float, k: float = 1.0) -> None:
    for dx, dy, r in ((-4, 1, 3), (0, -1, 4), (4, 1, 3), (0, 2, 3)):
        c.circle(x + dx * k, y + dy * k, r * k, WHITE)


def clouds() -> Canvas:
    c = band(blank(), SKY)
    for x, y in around(9, RADIUS + 3, 15):
        cloud(c, x, y)
    c = c.outlined(SKY_DARK)
    return c


def flower(c: Canvas, x: float, y: float, petal: str, r: float = 2.2) -> None:
    for a in range(0, 360, 72):
        c.circle(x + r * math.cos(math.radians(a)), y + r * math.sin(math.radians(a)), r * 0.75, petal)
    c.circle(x, y, r * 0.55, YELLOW if petal != YELLOW else ORANGE)


def flower_wreath() -> Canvas:
    c = band(blank(), LEAF, RADIUS, RADIUS + 3)
    for i, (x, y) in enumerate(around(18, RADIUS + 2.5, 5)):
        c.ellipse(x, y, 2, 1.2, GREEN_DARK if i % 2 else GREEN)
    for i, (x, y) in enumerate(around(9, RADIUS + 3)):
        flower(c, x, y, (PINK, WHITE, YELLOW, STRAWBERRY, SKY)[i % 5], 2.4)
    return c.outlined(INK)


def pink_gingham() -> Canvas:
    c = band(blank(), WHITE)
    check = blank()
    for x in range(0, 60):
        for y in range(0, 60):
            a, b = (x // 3) % 2, (y // 3) % 2
            check.set(x, y, PINK_DARK if a and b else (PINK if a or b else None))
    c.paste(check.clip(blank().ring(CX, CY, RADIUS - 0.5, RADIUS + 5, "#000")))
    c = c.outlined(INK)
    bow = blank().poly([(22, 3), (CX, 7), (22, 11)], STRAWBERRY).poly([(38, 3), (CX, 7), (38, 11)], STRAWBERRY)
    bow.poly([(CX - 1, 8), (CX - 5, 15), (CX - 2, 14)], STRAWBERRY).poly([(CX + 1, 8), (CX + 5, 15), (CX + 2, 14)],
                                                                         STRAWBERRY)
    bow.circle(CX, 7, 2.2, PINK_DARK)
    return c.paste(bow.outlined(INK))


def cream_cake() -> Canvas:
    c = band(blank(), "#F5D9A8", RADIUS, RADIUS + 5)
    c.ring(CX, CY, RADIUS + 2, RADIUS + 3, PINK)
    for x, y in around(16, RADIUS + 0.8):
        c.circle(x, y, 1.8, CREAM)
    c = c.outlined(BROWN)
    for x, y in around(6, RADIUS + 4.5, 30):
        berry = blank().poly([(x - 2.5, y - 1), (x + 2.5, y - 1), (x, y + 3)], RED).rect(x - 1, y - 3, 2, 2, LEAF)
        c.paste(berry.outlined(INK))
    candle = blank().rect(CX - 1.5, 3, 3, 6, SKY).rect(CX - 1.5, 5, 3, 1, WHITE).ellipse(CX, 1.5, 1.5, 2, GOLD)
    return c.paste(candle.outlined(INK))


def mushroom(c: Canvas, x: float, y: float, k: float) -> None:
    m = blank().rect(x - 1.5 * k, y, 3 * k, 4 * k, CREAM)
    cap = blank().ellipse(x, y, 5 * k, 4 * k, RED).rect(x - 6 * k, y, 12 * k, 5 * k, None)
    for dx, dy in ((-2.5, -1.5), (1, -2.8), (2.8, -1)):
        cap.circle(x + dx * k, y + dy * k, 0.9 * k, WHITE)
    c.paste(m.paste(cap).outlined(INK))


def forest_mushroom() -> Canvas:
    c = band(blank(), "#7DBE6A")
    for i, (x, y) in enumerate(around(20, RADIUS + 3.5, 9)):
        c.ellipse(x, y, 1.6, 1.2, GREEN_DARK if i % 2 else LEAF)
    c = c.outlined(INK)
    mushroom(c, 11, 48, 1.6)
    mushroom(c, 20, 55, 1.0)
    mushroom(c, 51, 13, 1.2)
    leaf = blank().ellipse(47, 52, 5, 2.5, GREEN).line(43, 52, 51, 52, GREEN_DARK)
    return c.paste(leaf.outlined(INK))


FRAMES_A = [soccer, pitch, ice_crystal, gamepad, planet, clouds, flower_wreath, pink_gingham, cream_cake,
            forest_mushroom]
