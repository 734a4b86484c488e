"""Frames 11-20: Pink octopus, Toast, Parrot, Dog bone, Black cat, Orange cat, Cabin, Lamb, Clownfish, Camera."""

from __future__ import annotations

from ..lib.canvas import Canvas
from ..lib.palette import (
    BLACK, BLUE, BROWN, BROWN_DARK, BROWN_LIGHT, CREAM, GREEN, GREEN_DARK, GREY, GREY_DARK, GREY_LIGHT, INK,
    LEAF, ORANGE, ORANGE_DARK, PINK, PINK_DARK, RED, SAND, SKY, SKY_DARK, TAN, WHITE, YELLOW,
)
from .common import CX, CY, RADIUS, around, at, band, blank


def pink_octopus() -> Canvas:
    """The ring is the octopus's arms, its head sits in the top-left corner."""
    c = band(blank(), PINK)
    for x, y in around(14, RADIUS + 3.5, 12):
        c.circle(x, y, 1, "#FFD6E6")
    c = c.outlined(INK)
    for sign in (-1, 1):
        arm = blank()
        pts = [at(-45 + sign * d, RADIUS + 3) for d in (30, 60, 90, 120, 150)]
        arm.polyline(pts, PINK, 4.5)
        for x, y in pts[1:]:
            arm.circle(x, y, 0.9, "#FFD6E6")
        c.paste(arm.outlined(INK))
    head = blank().ellipse(11, 11, 10, 9, PINK).ellipse(7, 6, 3, 1.5, "#FFD6E6")
    for x in (7, 13):
        head.rect(x, 10, 2, 3, INK).set(x, 10, WHITE)
    head.rect(4, 14, 2, 1, PINK_DARK).rect(16, 14, 2, 1, PINK_DARK)
    head.set(10, 14, INK).rect(11, 15, 1, 1, INK).set(12, 14, INK)
    return c.paste(head.outlined(INK))


def toast() -> Canvas:
    c = blank().rect(4, 14, 52, 44, BROWN_LIGHT).ellipse(16, 13, 13, 11, BROWN_LIGHT).ellipse(44, 13, 13, 11, BROWN_LIGHT)
    c.rect(7, 16, 46, 40, SAND).ellipse(16, 14, 10, 8.5, SAND).ellipse(44, 14, 10, 8.5, SAND)
    c = c.outlined(INK)
    butter = blank().rect(41, 44, 9, 7, YELLOW).rect(41, 44, 9, 2, "#FFF0A0")
    c.paste(butter.outlined(INK))
    for x, y in ((12, 20), (48, 24), (10, 40)):
        c.set(x, y, TAN)
    return c


def parrot() -> Canvas:
    c = band(blank(), LEAF)
    for i, (x, y) in enumerate(around(16, RADIUS + 3, 11)):
        c.ellipse(x, y, 2.2, 1.3, GREEN_DARK if i % 2 else GREEN)
    c = c.outlined(INK)
    bird = blank().ellipse(48, 12, 5, 6, RED).circle(48, 6, 4, RED).poly([(51, 5), (56, 7), (52, 9)], YELLOW)
    bird.ellipse(46, 13, 3, 4, BLUE).ellipse(46, 16, 2, 3, YELLOW).line(46, 17, 42, 23, BLUE, 2)
    bird.line(45, 17, 40, 22, GREEN, 1.5).rect(47, 5, 2, 2, WHITE).set(48, 5, INK)
    c.paste(bird.outlined(INK))
    for x, y in ((10, 50), (16, 54)):
        c.paste(blank().circle(x, y, 2, ORANGE).circle(x - 1, y - 1, 0.7, YELLOW).outlined(INK))
    return c


def bone(c: Canvas, x0: float, y0: float, x1: float, y1: float, w: float = 2.5) -> None:
    b = blank().line(x0, y0, x1, y1, CREAM, w * 1.3)
    dx, dy = (y1 - y0), -(x1 - x0)
    n = max(1.0, (dx * dx + dy * dy) ** 0.5)
    ox, oy = dx / n * w * 0.6, dy / n * w * 0.6
    for x, y in ((x0, y0), (x1, y1)):
        b.circle(x + ox, y + oy, w * 0.85, CREAM).circle(x - ox, y - oy, w * 0.85, CREAM)
    c.paste(b.outlined(INK))


def dog_bone() -> Canvas:
    c = band(blank(), SKY).outlined(INK)
    for i in range(8):
        (x0, y0), (x1, y1) = at(i * 45 - 12, RADIUS + 2.5), at(i * 45 + 12, RADIUS + 2.5)
        bone(c, x0, y0, x1, y1, 1.8)
    bone(c, 40, 54, 56, 46, 2.6)
    return c


def cat(fur: str, stripe: str | None) -> Canvas:
    c = band(blank(), fur)
    if stripe:
        for a in range(0, 360, 20):
            x0, y0 = at(a, RADIUS)
            x1, y1 = at(a, RADIUS + 3)
            c.line(x0, y0, x1, y1, stripe, 1.2)
    c = c.outlined(INK)
    top = blank()
    for side in (-1, 1):
        x = CX + side * 12
        top.poly([(x - 6, 12), (x + side * 2, 0), (x + 6, 10)], fur).poly([(x - 3, 10), (x + side * 1.5, 3),
                                                                          (x + 3, 9)], PINK)
    c.paste(top.outlined(INK))
    tail = blank().polyline([at(140, RADIUS + 4), (57, 52), (57, 44), (54, 40)], fur, 4)
    paws = blank().ellipse(22, 56, 4, 3, fur).ellipse(38, 56, 4, 3, fur)
    paws.set(21, 57, PINK).set(23, 57, PINK).set(37, 57, PINK).set(39, 57, PINK)
    c.paste(tail.outlined(INK)).paste(paws.outlined(INK))
    return c


def cabin() -> Canvas:
    c = band(blank(), BROWN_LIGHT)
    for r in (RADIUS + 1.5, RADIUS + 3.5):
        c.ring(CX, CY, r, r + 0.6, BROWN)
    for x, y in around(12, RADIUS + 2.5, 15):
        c.set(int(x), int(y), BROWN_DARK)
    c = c.outlined(INK)
    roof = blank().poly([(CX, 0), (57, 14), (3, 14)], RED).poly([(CX, 3), (52, 13), (8, 13)], "#D0473F")
    roof.rect(42, 0, 5, 8, GREY_DARK)
    c.paste(roof.outlined(INK))
    c.paste(blank().circle(47, -1, 2, GREY_LIGHT).circle(50, -3, 1.5, GREY_LIGHT))
    door = blank().rect(46, 44, 8, 12, BROWN_DARK).set(52, 50, YELLOW)
    win = blank().rect(5, 42, 8, 7, SKY).rect(8, 42, 1, 7, BROWN_DARK).rect(5, 45, 8, 1, BROWN_DARK)
    return c.paste(door.outlined(INK)).paste(win.outlined(INK))


def lamb() -> Canvas:
    c = band(blank(), WHITE, RADIUS, RADIUS + 3)
    for x, y in around(18, RADIUS + 3):
        c.circle(x, y, 2.6, WHITE)
    c = c.outlined(GREY)
    for x, y in around(18, RADIUS + 3, 10):
        c.set(int(x), int(y), GREY_LIGHT)
    face = blank().ellipse(49, 12, 7, 6, "#F5E6D0").ellipse(40, 10, 3.5, 1.8, "#E8CDB0")
    face.ellipse(58, 10, 3.5, 1.8, "#E8CDB0").rect(46, 11, 2, 3, INK).rect(51, 11, 2, 3, INK)
    face.rect(48, 15, 3, 1, PINK_DARK).rect(43, 14, 2, 1, PINK).rect(54, 14, 2, 1, PINK)
    for x, y in ((44, 6), (48, 4), (52, 4), (55, 7)):
        face.circle(x, y, 2.8, WHITE)
    return c.paste(face.outlined(INK))


def clownfish() -> Canvas:
    c = band(blank(), SKY_DARK)
    for x, y in around(10, RADIUS + 3.5, 18):
        c.circle(x, y, 1, SKY)
    c = c.outlined(INK)
    for i in range(6):
        x = 4 + i * 4
        stalk = blank().polyline([(x, 60), (x + (1 if i % 2 else -1), 53), (x + 1, 49 - (i % 2) * 2)], PINK, 2.4)
        c.paste(stalk.circle(x + 1.5, 49.5 - (i % 2) * 2, 1.6, "#FFD6E6").outlined(INK))
    fish = blank().ellipse(47, 11, 8, 5, ORANGE).poly([(54, 11), (59, 6), (59, 16)], ORANGE)
    for x in (43, 49):
        fish.rect(x, 6, 2, 11, WHITE)
    fish.rect(42, 9, 2, 2, INK).set(42, 9, WHITE)
    c.paste(fish.outlined(INK))
    for x, y in ((38, 4), (35, 1)):
        c.ring(x, y, 0.6, 1.4, WHITE)
    return c


def camera() -> Canvas:
    c = blank().rect(1, 10, 58, 48, GREY_DARK).rect(1, 10, 58, 5, BLACK).rect(8, 5, 14, 6, GREY_DARK)
    c.rect(44, 6, 8, 4, RED)
    c = c.outlined(INK)
    lens = band(blank(), BLACK, RADIUS, RADIUS + 3).ring(CX, CY, RADIUS + 3, RADIUS + 4.5, GREY)
    for x, y in around(24, RADIUS + 3.7):
        lens.set(int(x), int(y), GREY_DARK)
    c.paste(lens)
    c.rect(48, 14, 6, 4, SKY).rect(49, 15, 2, 1, WHITE).rect(5, 14, 4, 3, ORANGE_DARK)
    return c


def black_cat() -> Canvas:
    return cat(BLACK, None)


def orange_cat() -> Canvas:
    return cat(ORANGE, ORANGE_DARK)


FRAMES_B = [pink_octopus, toast, parrot, dog_bone, black_cat, orange_cat, cabin, lamb, clownfish, camera]
