"""Glasses e01-e12 and mustaches k01-k04, drawn on the eye line and above the mouth."""

from __future__ import annotations

from ..lib.canvas import Canvas
from ..lib.palette import (
    BLACK, BROWN, BROWN_DARK, GOLD, GOLD_DARK, GREY, GREY_DARK, INK, ORANGE, RED, SKY_DARK, STRAWBERRY, WHITE,
    YELLOW,
)
from . import anatomy as A

L, R, Y = A.EYE_LEFT_X, A.EYE_RIGHT_X, A.EYE_Y
TINT = "#BFE8FF80"
DARK_LENS = "#1C1A26"
ROSE_TINT = "#FF8FB480"


def _pair(c: Canvas, draw) -> Canvas:
    draw(c, L)
    draw(c, R)
    return c


def _bridge(c: Canvas, colour: str, y: int = Y - 1, x0: int = L + 4, x1: int = R - 4) -> None:
    c.rect(x0, y, x1 - x0 + 1, 1, colour)


def glasses(gid: str) -> Canvas:
    c = A.blank()
    if gid == "e01":  # round wire glasses
        _pair(c, lambda c, x: c.ring(x + 0.5, Y + 0.5, 4, 5, BROWN_DARK))
        _bridge(c, BROWN_DARK, x0=L + 5, x1=R - 5)
        c.rect(A.EYE_LEFT_X - 9, Y - 1, 4, 1, BROWN_DARK).rect(R + 6, Y - 1, 4, 1, BROWN_DARK)
    elif gid == "e02":  # sunglasses
        _pair(c, lambda c, x: c.rect(x - 4, Y - 3, 9, 5, DARK_LENS).rect(x - 3, Y + 2, 7, 1, DARK_LENS))
        _bridge(c, DARK_LENS, Y - 2)
        _pair(c, lambda c, x: c.rect(x - 3, Y - 2, 2, 1, WHITE))
        return c.outlined(INK)
    elif gid == "e03":  # lab goggles with a strap round the head
        c.rect(8, Y - 2, 44, 3, GREY_DARK)
        _pair(c, lambda c, x: c.circle(x + 0.5, Y + 0.5, 5.5, GREY).circle(x + 0.5, Y + 0.5, 4, TINT))
        _pair(c, lambda c, x: c.rect(x - 2, Y - 2, 2, 1, WHITE))
    elif gid == "e04":  # heart-shaped glasses
        def heart(c: Canvas, x: int) -> None:
            c.sprite(
                [".sss.sss.", "sssssssss", "sssssssss", ".sssssss.", "..sssss..", "...sss..."],
                {"s": STRAWBERRY}, x - 4, Y - 3,
            )
            c.sprite([".rr.rr.", "rrrrrrr", ".rrrrr.", "..rrr.."], {"r": ROSE_TINT}, x - 3, Y - 2)
        _pair(c, heart)
        _bridge(c, STRAWBERRY, Y - 2)
        return c.outlined(INK)
    elif gid == "e05":  # snorkel mask and its tube
        c.rect(12, Y - 6, 36, 13, SKY_DARK).rect(14, Y - 4, 32, 9, TINT)
        c.rect(28, Y - 4, 4, 2, SKY_DARK)
        c.rect(50, 18, 3, 30, ORANGE).rect(48, Y, 4, 3, ORANGE).rect(50, 16, 5, 3, ORANGE)
        c.rect(16, Y - 3, 3, 1, WHITE)
        return c.outlined(INK)
    elif gid == "e06":  # star party glasses
        star = ["....g....", "...ggg...", "ggggggggg", ".ggggggg.", "..ggggg..", ".ggg.ggg.", ".g.....g."]
        _pair(c, lambda c, x: c.sprite(star, {"g": GOLD}, x - 4, Y - 4))
        _pair(c, lambda c, x: c.rect(x - 1, Y - 1, 3, 3, None))
        _bridge(c, GOLD_DARK, Y - 1)
        return c.outlined(INK)
    elif gid == "e07":  # 3D glasses
        c.rect(L - 6, Y - 4, R - L + 13, 8, WHITE)
        c.rect(L - 4, Y - 2, 9, 5, "#FF4D4DA0").rect(R - 4, Y - 2, 9, 5, "#3DD6F5A0")
        return c.outlined(INK)
    elif gid == "e08":  # pixel shades
        rows = ["kkkkkkkkkkkkkkkkkkkkkkkkkkkk", "kwwkkkkkkk......kwwkkkkkkk..", "kkwkkkkkk.......kkwkkkkkk...",
                ".kkkkkkk.........kkkkkkk....", "..kkkkk...........kkkkk....."]
        c.sprite(rows, {"k": BLACK, "w": WHITE}, L - 5, Y - 3)
        c.rect(L - 9, Y - 3, 4, 1, BLACK)
    elif gid == "e09":  # half-rim reading glasses
        _pair(c, lambda c, x: c.rect(x - 4, Y + 1, 9, 1, GOLD_DARK).rect(x - 4, Y - 2, 1, 3, GOLD_DARK)
              .rect(x + 4, Y - 2, 1, 3, GOLD_DARK).rect(x - 3, Y - 2, 7, 3, TINT))
        _bridge(c, GOLD_DARK, Y - 2)
    elif gid == "e10":  # thick round glasses
        _pair(c, lambda c, x: c.ring(x + 0.5, Y + 0.5, 3.6, 6, BLACK))
        _bridge(c, BLACK, Y - 1, L + 6, R - 6)
        _pair(c, lambda c, x: c.rect(x - 4, Y - 4, 2, 1, GREY))
    elif gid == "e11":  # ski goggles
        c.rect(8, Y - 1, 44, 3, RED)
        c.rect(L - 6, Y - 5, R - L + 13, 10, WHITE).rect(L - 5, Y - 4, R - L + 11, 8, ORANGE)
        c.rect(L - 5, Y - 4, R - L + 11, 3, YELLOW).rect(29, Y + 1, 3, 3, WHITE)
        c.rect(L - 3, Y - 3, 4, 1, WHITE)
        return c.outlined(INK)
    elif gid == "e12":  # monocle on a chain
        c.ring(R + 0.5, Y + 0.5, 4.2, 5.6, GOLD).circle(R + 0.5, Y + 0.5, 4.2, TINT)
        c.rect(R - 2, Y - 3, 2, 1, WHITE)
        c.polyline([(R + 5, Y + 3), (R + 6, Y + 7), (R + 4, Y + 11)], GOLD_DARK, 1)
        return c.outlined(INK)
    return c


def mustache(kid: str) -> Canvas:
    c = A.blank()
    x, y = A.CENTRE_X, A.MOUTH_Y - 3
    if kid == "k01":  # curly handlebar
        rows = ["i..........i", "ii.bbbbbb.ii", ".bbbbbbbbbb.", "..bbb..bbb.."]
        c.sprite(rows, {"b": BROWN, "i": BROWN}, x - 6, y - 1)
        c.set(x - 7, y - 2, BROWN).set(x + 6, y - 2, BROWN)
    elif kid == "k02":  # bushy walrus
        rows = ["..bbbbbbbbbb..", ".bbbbbbbbbbbb.", "bbbbbbbbbbbbbb", "b.b.bb..bb.b.b"]
        c.sprite(rows, {"b": GREY_DARK}, x - 7, y - 1)
    elif kid == "k03":  # long thin twirl
        rows = ["ii..............ii", ".i.kkkkkkkkkkkk.i.", "..kkkk......kkkk.."]
        c.sprite(rows, {"k": BLACK, "i": BLACK}, x - 9, y - 1)
    elif kid == "k04":  # small ginger chevron
        rows = ["..oooooo..", ".oooooooo.", "oooo..oooo"]
        c.sprite(rows, {"o": "#D9772E"}, x - 5, y)
    return c.outlined(INK)

