"""The twenty characters of the ten preset pairs, each drawn round a centre at a size k (1 fills a side picture)."""

from __future__ import annotations

import math

from ..lib.canvas import Canvas
from ..lib.palette import (
    BLACK, BROWN, BROWN_LIGHT, CHEEK, CREAM, GREEN, GREY, GREY_LIGHT, INK, LEAF, ORANGE, ORANGE_DARK, PINK,
    SAND, SKY, SKY_DARK, STRAWBERRY, TAN, WHITE, YELLOW,
)

Draw = Canvas


def face(c: Canvas, x: float, y: float, k: float, gap: float = 6, mouth: str = "smile") -> None:
    """Eyes and a mouth for a character centred at (x, y)."""
    e = max(1, round(2 * k))
    for side in (-1, 1):
        ex = round(x + side * gap * k - (e - 1) / 2)
        c.rect(ex, round(y - e), e, e + max(1, round(k)), INK)
        c.set(ex, round(y - e), WHITE)
        c.rect(round(x + side * (gap + 3) * k - k), round(y + 2.5 * k), max(2, round(2.5 * k)), max(1, round(k)), CHEEK)
    my = round(y + 3 * k)
    w = max(1, round(k))
    if mouth == "smile":
        c.rect(round(x - 2 * k), my, w, w, INK).rect(round(x - k), my + w, max(1, round(3 * k)) - w, w, INK)
        c.rect(round(x + 2 * k) - w + 1, my, w, w, INK)
    else:
        c.rect(round(x - k), my, max(2, round(2 * k)), max(2, round(2 * k)), INK)


def sun(c: Canvas, x: float, y: float, k: float) -> None:
    rays = Canvas(c.w, c.h)
    for a in range(0, 360, 30):
        r0, r1 = 12 * k, 17 * k
        ca, sa = math.cos(math.radians(a)), math.sin(math.radians(a))
        rays.line(x + r0 * ca, y + r0 * sa, x + r1 * ca, y + r1 * sa, ORANGE, 3 * k)
    c.paste(rays.outlined(INK))
    c.paste(Canvas(c.w, c.h).circle(x, y, 12 * k, YELLOW).circle(x - 4 * k, y - 5 * k, 2.5 * k, "#FFF0A0")
            .outlined(INK))
    face(c, x, y + k, k)


def moon(c: Canvas, x: float, y: float, k: float) -> None:
    m = Canvas(c.w, c.h).circle(x, y, 13 * k, "#FFF3B0").circle(x + 9 * k, y - 6 * k, 10 * k, None)
    m.circle(x - 6 * k, y + 5 * k, 1.5 * k, "#EADB8A").circle(x - 2 * k, y + 9 * k, k, "#EADB8A")
    c.paste(m.outlined(INK))
    face(c, x - 5 * k, y + 2 * k, k * 0.8, gap=3.5)
    for dx, dy in ((12, 8), (9, -12)):
        c.sprite([".y.", "yyy", ".y."], {"y": YELLOW}, round(x + dx * k), round(y + dy * k), k=max(1, round(k)))


def _ears(c: Canvas, x: float, y: float, k: float, colour: str, inner: str, pointed: bool, spread: float = 8) -> None:
    for side in (-1, 1):
        ex = x + side * spread * k
        if pointed:
            c.poly([(ex - 5 * k, y - 6 * k), (ex + side * 2 * k, y - 16 * k), (ex + 5 * k, y - 7 * k)], colour)
            c.poly([(ex - 2.5 * k, y - 7 * k), (ex + side * 1.5 * k, y - 13 * k), (ex + 2.5 * k, y - 8 * k)], inner)
        else:
            c.circle(ex, y - 10 * k, 5 * k, colour).circle(ex, y - 10 * k, 2.5 * k, inner)


def animal(colour: str, inner: str, pointed: bool, muzzle: str | None = None, spread: float = 8):
    def draw(c: Canvas, x: float, y: float, k: float) -> None:
        head = Canvas(c.w, c.h)
        _ears(head, x, y, k, colour, inner, pointed, spread)
        head.ellipse(x, y, 13 * k, 11 * k, colour)
        if muzzle:
            head.ellipse(x, y + 5 * k, 6 * k, 4 * k, muzzle)
        c.paste(head.outlined(INK))
        face(c, x, y + k, k)
    return draw


def cat(c: Canvas, x: float, y: float, k: float) -> None:
    animal(GREY, PINK, True)(c, x, y, k)
    for side in (-1, 1):
        for dy in (0, 2):
            c.line(x + side * 8 * k, y + (3 + dy) * k, x + side * 14 * k, y + (2 + dy * 1.6) * k, INK)


def dog(c: Canvas, x: float, y: float, k: float) -> None:
    head = Canvas(c.w, c.h).ellipse(x, y, 13 * k, 11 * k, TAN).ellipse(x, y + 5 * k, 6 * k, 4 * k, CREAM)
    for side in (-1, 1):
        head.ellipse(x + side * 13 * k, y - 1 * k, 4 * k, 9 * k, BROWN)
    c.paste(head.outlined(INK))
    face(c, x, y + k, k)
    c.rect(round(x - 2 * k), round(y + 2 * k), max(2, round(4 * k)), max(1, round(2 * k)), BLACK)


def toast(c: Canvas, x: float, y: float, k: float) -> None:
    t = Canvas(c.w, c.h).rect(x - 12 * k, y - 6 * k, 24 * k, 20 * k, BROWN_LIGHT)
    t.ellipse(x - 6 * k, y - 7 * k, 7 * k, 6 * k, BROWN_LIGHT).ellipse(x + 6 * k, y - 7 * k, 7 * k, 6 * k, BROWN_LIGHT)
    t.rect(x - 10 * k, y - 5 * k, 20 * k, 17 * k, SAND).ellipse(x - 6 * k, y - 7 * k, 5 * k, 4 * k, SAND)
    t.ellipse(x + 6 * k, y - 7 * k, 5 * k, 4 * k, SAND)
    c.paste(t.outlined(INK))
    face(c, x, y + 2 * k, k)


def egg(c: Canvas, x: float, y: float, k: float) -> None:
    e = Canvas(c.w, c.h)
    for dx, dy, r in ((-6, 2, 8), (5, -3, 8), (4, 6, 7), (-3, -5, 6)):
        e.circle(x + dx * k, y + dy * k, r * k, WHITE)
    e.circle(x, y, 6.5 * k, YELLOW).circle(x - 2 * k, y - 2 * k, 1.6 * k, "#FFF0A0")
    c.paste(e.outlined(INK))
    face(c, x, y, k * 0.8, gap=3.5)


def strawberry(c: Canvas, x: float, y: float, k: float) -> None:
    s = Canvas(c.w, c.h).ellipse(x, y, 12 * k, 10 * k, STRAWBERRY).poly(
        [(x - 11 * k, y + 2 * k), (x + 11 * k, y + 2 * k), (x, y + 17 * k)], STRAWBERRY)
    s.poly([(x - 8 * k, y - 9 * k), (x, y - 6 * k), (x + 8 * k, y - 9 * k), (x + 3 * k, y - 13 * k),
            (x - 3 * k, y - 13 * k)], LEAF)
    for dx, dy in ((-7, -2), (7, -2), (-4, 8), (4, 8), (0, 12), (-9, 4), (9, 4)):
        s.rect(x + dx * k, y + dy * k, max(1, k), max(1, k), "#FFE08A")
    c.paste(s.outlined(INK))
    face(c, x, y + k, k)


def milk(c: Canvas, x: float, y: float, k: float) -> None:
    m = Canvas(c.w, c.h).rect(x - 10 * k, y - 8 * k, 20 * k, 24 * k, WHITE)
    m.poly([(x - 10 * k, y - 8 * k), (x, y - 17 * k), (x + 10 * k, y - 8 * k)], SKY).rect(x - 10 * k, y + 9 * k,
                                                                                        20 * k, 7 * k, SKY)
    m.rect(x - 2 * k, y - 19 * k, 4 * k, 3 * k, SKY_DARK)
    c.paste(m.outlined(INK))
    face(c, x, y + k, k)


def bee(c: Canvas, x: float, y: float, k: float) -> None:
    wings = Canvas(c.w, c.h).ellipse(x - 13 * k, y - 9 * k, 6 * k, 4 * k, "#E6F4FF")
    wings.ellipse(x + 13 * k, y - 9 * k, 6 * k, 4 * k, "#E6F4FF")
    c.paste(wings.outlined(INK))
    b = Canvas(c.w, c.h).ellipse(x, y, 13 * k, 11 * k, YELLOW)
    for dy in (5, 9):
        b.rect(x - 13 * k, y + dy * k, 26 * k, 2 * k, BLACK)
    b.line(x - 3 * k, y - 10 * k, x - 6 * k, y - 16 * k, INK).line(x + 3 * k, y - 10 * k, x + 6 * k, y - 16 * k, INK)
    c.paste(b.clip(Canvas(c.w, c.h).ellipse(x, y, 13 * k, 11 * k, "#000")).outlined(INK))
    c.circle(x - 6 * k, y - 16 * k, 1.2 * k, INK).circle(x + 6 * k, y - 16 * k, 1.2 * k, INK)
    face(c, x, y - k, k)


def flower(c: Canvas, x: float, y: float, k: float) -> None:
    f = Canvas(c.w, c.h)
    for a in range(0, 360, 45):
        ca, sa = math.cos(math.radians(a)), math.sin(math.radians(a))
        f.circle(x + 11 * k * ca, y + 11 * k * sa, 5.5 * k, PINK)
    f.circle(x, y, 10 * k, YELLOW)
    c.paste(f.outlined(INK))
    face(c, x, y, k * 0.9)


def penguin(c: Canvas, x: float, y: float, k: float) -> None:
    p = Canvas(c.w, c.h).ellipse(x, y, 13 * k, 12 * k, BLACK).ellipse(x - 4 * k, y + 2 * k, 6 * k, 8 * k, WHITE)
    p.ellipse(x + 4 * k, y + 2 * k, 6 * k, 8 * k, WHITE).poly([(x - 2.5 * k, y + 3 * k), (x + 2.5 * k, y + 3 * k),
                                                             (x, y + 6 * k)], ORANGE)
    c.paste(p.outlined(INK))
    face(c, x, y, k * 0.9, gap=4.5, mouth="none")


def polar_bear(c: Canvas, x: float, y: float, k: float) -> None:
    animal(WHITE, GREY_LIGHT, False, CREAM, 9)(c, x, y, k)
    c.rect(round(x - 1.5 * k), round(y + 2 * k), max(2, round(3 * k)), max(1, round(1.5 * k)), BLACK)


def fox(c: Canvas, x: float, y: float, k: float) -> None:
    animal(ORANGE, CREAM, True, WHITE)(c, x, y, k)
    c.rect(round(x - k), round(y + 3 * k), max(2, round(2 * k)), max(1, round(k)), BLACK)


def bunny(c: Canvas, x: float, y: float, k: float) -> None:
    ears = Canvas(c.w, c.h)
    for side in (-1, 1):
        ears.ellipse(x + side * 5 * k, y - 14 * k, 3.5 * k, 9 * k, WHITE).ellipse(x + side * 5 * k, y - 14 * k,
                                                                                 1.5 * k, 6 * k, PINK)
    c.paste(ears.outlined(INK))
    c.paste(Canvas(c.w, c.h).ellipse(x, y, 13 * k, 11 * k, WHITE).outlined(INK))
    face(c, x, y + k, k)


def cloud(c: Canvas, x: float, y: float, k: float) -> None:
    cl = Canvas(c.w, c.h)
    for dx, dy, r in ((-8, 3, 7), (0, -3, 9), (8, 3, 7), (0, 5, 7)):
        cl.circle(x + dx * k, y + dy * k, r * k, WHITE)
    c.paste(cl.outlined(SKY_DARK))
    face(c, x, y + 2 * k, k)


def raindrop(c: Canvas, x: float, y: float, k: float) -> None:
    d = Canvas(c.w, c.h).circle(x, y + 3 * k, 10 * k, SKY).poly([(x - 8 * k, y - 2 * k), (x, y - 17 * k),
                                                                 (x + 8 * k, y - 2 * k)], SKY)
    d.ellipse(x - 4 * k, y - 2 * k, 2 * k, 3 * k, "#D8F0FF")
    c.paste(d.outlined(INK))
    face(c, x, y + 4 * k, k)


def panda(c: Canvas, x: float, y: float, k: float) -> None:
    h = Canvas(c.w, c.h)
    _ears(h, x, y, k, BLACK, BLACK, False, 9)
    h.ellipse(x, y, 13 * k, 11 * k, WHITE).ellipse(x - 6 * k, y, 3.5 * k, 4 * k, BLACK)
    h.ellipse(x + 6 * k, y, 3.5 * k, 4 * k, BLACK)
    c.paste(h.outlined(INK))
    for side in (-1, 1):
        c.rect(round(x + side * 6 * k), round(y - k), max(1, round(k)), max(1, round(k)), WHITE)
    c.rect(round(x - 1.5 * k), round(y + 4 * k), max(2, round(3 * k)), max(1, round(1.5 * k)), BLACK)


def red_panda(c: Canvas, x: float, y: float, k: float) -> None:
    h = Canvas(c.w, c.h)
    _ears(h, x, y, k, ORANGE_DARK, WHITE, True, 9)
    h.ellipse(x, y, 13 * k, 11 * k, ORANGE_DARK).ellipse(x - 6 * k, y + 1 * k, 4 * k, 3 * k, WHITE)
    h.ellipse(x + 6 * k, y + 1 * k, 4 * k, 3 * k, WHITE).ellipse(x, y + 6 * k, 4 * k, 3 * k, WHITE)
    c.paste(h.outlined(INK))
    face(c, x, y + k, k)


def coffee(c: Canvas, x: float, y: float, k: float) -> None:
    m = Canvas(c.w, c.h).rect(x - 11 * k, y - 9 * k, 22 * k, 21 * k, WHITE).ring(x + 13 * k, y + k, 3 * k, 6 * k, WHITE)
    m.ellipse(x, y - 9 * k, 11 * k, 3 * k, BROWN).rect(x - 11 * k, y + 10 * k, 22 * k, 2 * k, GREY_LIGHT)
    c.paste(m.outlined(INK))
    for dx in (-4, 3):
        c.polyline([(x + dx * k, y - 14 * k), (x + (dx + 2) * k, y - 17 * k), (x + dx * k, y - 20 * k)], GREY, k)
    face(c, x, y + 2 * k, k)


def donut(c: Canvas, x: float, y: float, k: float) -> None:
    d = Canvas(c.w, c.h).circle(x, y, 13 * k, TAN).circle(x, y - k, 12 * k, PINK)
    for a in range(0, 360, 40):
        ca, sa = math.cos(math.radians(a)), math.sin(math.radians(a))
        d.rect(x + 9 * k * ca, y + 9 * k * sa, max(1, 2 * k), max(1, k), (YELLOW, SKY, WHITE, GREEN)[a // 40 % 4])
    d.circle(x, y, 3.5 * k, None)
    c.paste(d.outlined(INK))
    face(c, x, y - 6 * k, k * 0.8, gap=5)


# pair number: (name A, draw A, background A, name B, draw B, background B)
PAIRS = [
    ("sun", sun, "#FFE9A8", "moon", moon, "#3A3F8F"),
    ("cat", cat, "#D8E8FF", "dog", dog, "#FFE2C8"),
    ("toast", toast, "#FFF1CF", "egg", egg, "#FFD7A8"),
    ("strawberry", strawberry, "#FFE0EA", "milk", milk, "#D8F0FF"),
    ("bee", bee, "#E3F6D8", "flower", flower, "#FFF6C8"),
    ("penguin", penguin, "#CFEFFF", "polar bear", polar_bear, "#BFD9F5"),
    ("fox", fox, "#FFEFD8", "bunny", bunny, "#F3E3FF"),
    ("cloud", cloud, "#9FD8F5", "raindrop", raindrop, "#E0F3FF"),
    ("panda", panda, "#DDF3D0", "red panda", red_panda, "#FFE8D0"),
    ("coffee", coffee, "#E8D6C8", "donut", donut, "#FFE6F0"),
]
