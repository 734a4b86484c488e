"""Held props t01-t15, gripped by the raised right tentacle whose tip is at GRIP (54, 53)."""

from __future__ import annotations

from ..lib.canvas import Canvas
from ..lib.palette import (
    BLACK, BROWN, BROWN_DARK, BROWN_LIGHT, CREAM, GLASS, GOLD, GREEN, GREEN_DARK, GREY, GREY_DARK, GREY_LIGHT,
    INK, LEAF, MINT, ORANGE, PINK, PINK_DARK, RED, RED_DARK, SKY, TAN, WHITE, YELLOW,
)
from . import anatomy as A

GX, GY = A.GRIP


def t01() -> Canvas:  # ice-cream cone
    c = A.blank().poly([(GX - 4, 44), (GX + 5, 44), (GX + 0.5, 57)], TAN)
    for i in range(3):
        c.line(GX - 3 + 3 * i, 45, GX - 1 + 3 * i, 50, BROWN_LIGHT)
    c.circle(GX + 0.5, 40, 5.5, PINK).circle(GX + 0.5, 34, 4, CREAM).rect(GX - 4, 43, 10, 2, PINK_DARK)
    c.circle(GX + 0.5, 29.5, 1.8, RED).set(GX - 2, 38, WHITE)
    return c.outlined(INK)


def t02() -> Canvas:  # leaf umbrella
    c = A.blank().rect(GX, 26, 1, 30, GREEN_DARK)
    c.ellipse(GX - 1, 24, 9, 6, LEAF).rect(GX - 10, 24, 19, 1, None)
    c.line(GX - 9, 24, GX + 7, 24, GREEN_DARK)
    for x in (GX - 6, GX - 2, GX + 3):
        c.line(x, 20, x + 2, 23, GREEN_DARK)
    return c.outlined(INK)


def t03() -> Canvas:  # balloon on a string
    c = A.blank().polyline([(GX, 52), (GX - 2, 44), (GX + 1, 36), (GX - 1, 30)], GREY_DARK, 1)
    c.ellipse(GX - 1, 20, 6, 7.5, RED).rect(GX - 2, 27, 3, 2, RED_DARK).rect(GX - 4, 15, 2, 3, "#FF8A80")
    return c.outlined(INK)


def t04() -> Canvas:  # open book
    c = A.blank().poly([(GX - 9, 42), (GX, 44), (GX + 5, 42), (GX + 5, 54), (GX, 56), (GX - 9, 54)], RED)
    c.poly([(GX - 8, 42), (GX, 44), (GX, 54), (GX - 8, 52)], CREAM).poly([(GX + 1, 44), (GX + 4, 42), (GX + 4, 52),
                                                                         (GX + 1, 54)], WHITE)
    for y in (46, 48, 50):
        c.line(GX - 6, y - 1, GX - 2, y, GREY)
    return c.outlined(INK)


def t05() -> Canvas:  # coffee mug with steam
    c = A.blank().rect(GX - 4, 44, 8, 10, WHITE).rect(GX - 4, 44, 8, 2, BROWN_DARK)
    c.ring(GX + 4.5, 49, 1.5, 3, WHITE).rect(GX - 2, 48, 4, 3, ORANGE).set(GX - 1, 49, WHITE)
    c = c.outlined(INK)
    c.polyline([(GX - 2, 41), (GX - 1, 38), (GX - 2, 35)], GREY_LIGHT, 1).polyline([(GX + 1, 40), (GX + 2, 37),
                                                                                   (GX + 1, 34)], GREY_LIGHT, 1)
    return c


def t06() -> Canvas:  # magic wand
    c = A.blank().line(GX, 53, GX - 3, 36, BLACK, 1.6).rect(GX - 1, 50, 2, 3, WHITE)
    c.sprite(["....y....", "...yyy...", "yyyyyyyyy", ".yyyyyyy.", "..yyyyy..", ".yyy.yyy.", ".y.....y."],
             {"y": GOLD}, GX - 8, 27)
    c = c.outlined(INK)
    for x, y in ((GX - 9, 26), (GX + 2, 24), (GX - 6, 37)):
        c.sprite([".w.", "www", ".w."], {"w": YELLOW}, x, y)
    return c


def t07() -> Canvas:  # fishing rod with a fish on the line
    c = A.blank().line(GX, 56, GX - 6, 26, BROWN, 1.6).rect(GX - 2, 50, 3, 3, GREY_DARK)
    c.line(GX - 6, 26, GX + 3, 36, GREY, 1)
    c.ellipse(GX + 3, 40, 2.5, 3.5, SKY).poly([(GX + 1, 44), (GX + 5, 44), (GX + 3, 41)], SKY)
    c.set(GX + 3, 39, BLACK)
    return c.outlined(INK)


def t08() -> Canvas:  # ukulele
    c = A.blank().rect(GX, 28, 2, 16, BROWN_DARK).rect(GX - 1, 25, 4, 4, BROWN_DARK)
    c.ellipse(GX + 1, 46, 5, 4, ORANGE).ellipse(GX + 1, 52, 6, 5, ORANGE).circle(GX + 1, 49, 1.6, BROWN_DARK)
    c.rect(GX - 2, 54, 6, 1, BROWN_DARK)
    c = c.outlined(INK)
    c.line(GX + 1, 30, GX + 1, 54, CREAM, 0.5)
    return c


def t09() -> Canvas:  # bubbling flask
    c = A.blank().rect(GX - 1, 36, 4, 6, GLASS).poly([(GX - 1, 41), (GX + 3, 41), (GX + 8, 54), (GX - 6, 54)], GLASS)
    c.poly([(GX - 3, 47), (GX + 5, 47), (GX + 8, 54), (GX - 6, 54)], GREEN).rect(GX - 2, 35, 6, 2, GREY)
    c.circle(GX - 1, 50, 1, MINT).circle(GX + 3, 51.5, 0.8, MINT)
    c = c.outlined(INK)
    c.circle(GX + 1, 31, 1.3, MINT).circle(GX - 1, 27, 1, MINT).circle(GX + 2, 24, 0.8, MINT)
    return c


def t10() -> Canvas:  # paintbrush
    c = A.blank().line(GX + 1, 56, GX - 3, 36, BROWN_LIGHT, 2).rect(GX - 4, 33, 3, 4, GREY)
    c.poly([(GX - 5, 33), (GX - 1, 33), (GX - 3, 27)], BLUE_PAINT)
    return c.outlined(INK)


BLUE_PAINT = "#3B86FF"


def t11() -> Canvas:  # umbrella
    c = A.blank().rect(GX, 26, 1, 28, GREY_DARK).ring(GX - 1, 54, 0.5, 2, GREY_DARK)
    canopy = A.blank().ellipse(GX, 26, 11, 8, PINK).crop(0, 0, A.W, 27)
    c.paste(canopy)
    for x in (GX - 7, GX, GX + 7):
        c.rect(x - 1, 19, 2, 8, PINK_DARK)
    c.rect(GX, 16, 1, 3, GREY_DARK)
    return c.outlined(INK)


def t12() -> Canvas:  # sunflower
    c = A.blank().line(GX, 56, GX - 1, 34, GREEN_DARK, 1.5).ellipse(GX + 3, 46, 3, 1.5, LEAF)
    for dx, dy in ((0, -5), (4, -3), (4, 2), (0, 5), (-4, 2), (-4, -3), (3, -5), (-3, -5), (5, 0), (-5, 0)):
        c.circle(GX - 1 + dx, 30 + dy, 2.2, YELLOW)
    c.circle(GX - 1, 30, 3, BROWN).set(GX - 2, 29, BROWN_LIGHT)
    return c.outlined(INK)


def t13() -> Canvas:  # microphone
    c = A.blank().poly([(GX - 2, 40), (GX + 3, 40), (GX + 1.5, 55), (GX - 0.5, 55)], BLACK)
    c.circle(GX + 0.5, 36, 4.5, GREY).rect(GX - 3, 39, 8, 2, GOLD)
    for x in (GX - 2, GX, GX + 2):
        c.set(x, 34, GREY_DARK).set(x + 1, 36, GREY_DARK)
    c.set(GX - 2, 33, WHITE)
    return c.outlined(INK)


def t14() -> Canvas:  # camera
    c = A.blank().rect(GX - 8, 42, 15, 10, GREY_DARK).rect(GX - 5, 40, 5, 2, GREY_DARK)
    c.rect(GX - 8, 45, 15, 1, BLACK).circle(GX - 0.5, 47.5, 3.6, BLACK).circle(GX - 0.5, 47.5, 2.2, SKY)
    c.set(GX - 2, 46, WHITE).rect(GX + 3, 43, 2, 1, RED)
    return c.outlined(INK)


def t15() -> Canvas:  # lantern
    c = A.blank().ring(GX + 0.5, 33, 2, 3, BLACK).crop(0, 0, A.W, 34)
    c = A.blank().paste(c).rect(GX - 3, 34, 8, 2, BLACK).rect(GX - 3, 49, 8, 2, BLACK)
    c.rect(GX - 3, 36, 8, 13, GOLD).rect(GX - 1, 38, 4, 9, YELLOW).rect(GX, 40, 2, 5, WHITE)
    c.rect(GX - 3, 36, 1, 13, BLACK).rect(GX + 4, 36, 1, 13, BLACK)
    return c.outlined(INK)


HELD = {f"t{i:02d}": f for i, f in enumerate(
    (t01, t02, t03, t04, t05, t06, t07, t08, t09, t10, t11, t12, t13, t14, t15), 1)}
