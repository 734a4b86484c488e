"""Eyes, mouths and cheeks of the octopus, and the fifteen expressions built from them.

A face is drawn around two eye centres and a mouth centre, so the same features serve the 60 x 70 costume
canvas (the default positions) and the stickers, which place the octopus elsewhere.
"""

from __future__ import annotations

from ..lib.canvas import Canvas
from ..lib.palette import BLUSH, CHEEK, GOLD, INK, RED, SKY, STRAWBERRY, WHITE
from . import anatomy as A

MOUTH_RED = "#C2344F"
TONGUE = "#FF8FA8"


def eye(c: Canvas, x: int, y: int, kind: str, side: int) -> None:
    """One eye centred on (x, y); side is -1 for the left eye and 1 for the right one (for mirrored details)."""
    if kind == "dot":
        c.rect(x - 1, y - 2, 3, 4, INK)
        c.set(x - 1, y - 2, WHITE)
    elif kind == "big":
        c.rect(x - 2, y - 2, 4, 5, INK)
        c.rect(x - 2, y - 2, 2, 2, WHITE)
        c.set(x + 1, y + 1, WHITE)
    elif kind == "happy":
        c.rect(x - 1, y - 1, 3, 1, INK)
        c.set(x - 2, y, INK)
        c.set(x + 2, y, INK)
    elif kind == "closed":
        c.set(x - 2, y, INK)
        c.rect(x - 1, y + 1, 3, 1, INK)
        c.set(x + 2, y, INK)
    elif kind == "star":
        star = ["..y..", ".yyy.", "yyyyy", ".yyy.", "y...y"]
        c.sprite(star, {"y": GOLD}, x - 2, y - 2)
        c.set(x, y, WHITE)
    elif kind == "heart":
        heart = ["rr.rr", "rrrrr", "rrrrr", ".rrr.", "..r.."]
        c.sprite(heart, {"r": STRAWBERRY}, x - 2, y - 2)
        c.set(x - 1, y - 1, WHITE)
    elif kind == "sparkle":
        c.rect(x - 2, y - 2, 4, 5, INK)
        c.rect(x - 1, y - 1, 1, 1, WHITE)
        c.set(x + 1, y + 1, WHITE)
        c.set(x - 2 if side < 0 else x + 2, y - 3, INK)
        c.set(x - 3 if side < 0 else x + 2, y - 2, INK)
    elif kind == "wide":
        c.rect(x - 2, y - 2, 5, 5, WHITE)
        c.rect(x - 1, y - 1, 3, 3, INK)
        c.set(x - 1, y - 1, WHITE)
    elif kind == "half":
        c.rect(x - 2, y - 1, 5, 1, INK)
        c.rect(x - 1, y, 3, 2, INK)
        c.set(x - 1 if side > 0 else x + 1, y, WHITE)
    elif kind == "focused":
        c.rect(x - 1, y - 1, 3, 3, INK)
        c.set(x - 1, y - 1, WHITE)
        c.rect(x - 2, y - 4, 5, 1, INK)
    elif kind == "angry":
        c.rect(x - 1, y - 1, 3, 3, INK)
        c.set(x - 2 * side, y - 4, INK)
        c.set(x - side, y - 3, INK)
        c.set(x, y - 3, INK)
        c.set(x + side, y - 2, INK)
    elif kind == "tearful":
        c.rect(x - 2, y - 2, 4, 5, INK)
        c.rect(x - 1, y - 1, 2, 1, WHITE)
        c.rect(x - 2, y + 2, 4, 1, SKY)
    elif kind == "spiral":
        ring = ["iiiii", "i...i", "i.i.i", "i.iii", "i...."]
        c.sprite(ring, {"i": INK}, x - 2, y - 2, flip=side > 0)
    elif kind == "squeeze":
        if side < 0:
            c.sprite(["i..", ".ii", "i.."], {"i": INK}, x - 1, y - 1)
        else:
            c.sprite(["..i", "ii.", "..i"], {"i": INK}, x - 1, y - 1)


def mouth(c: Canvas, x: int, y: int, kind: str) -> None:
    if kind == "smile":
        c.set(x - 2, y, INK)
        c.rect(x - 1, y + 1, 3, 1, INK)
        c.set(x + 2, y, INK)
    elif kind == "grin":
        c.rect(x - 3, y, 7, 1, INK)
        c.rect(x - 2, y + 1, 5, 2, MOUTH_RED)
        c.rect(x - 1, y + 2, 3, 1, TONGUE)
        c.set(x - 3, y + 1, INK)
        c.set(x + 3, y + 1, INK)
        c.rect(x - 2, y + 3, 5, 1, INK)
    elif kind == "o":
        c.rect(x - 1, y, 3, 3, INK)
        c.set(x, y + 1, MOUTH_RED)
    elif kind == "flat":
        c.rect(x - 2, y + 1, 5, 1, INK)
    elif kind == "tongue":
        mouth(c, x, y, "smile")
        c.rect(x, y + 2, 2, 2, TONGUE)
        c.set(x + 2, y + 2, INK)
    elif kind == "cat":
        c.sprite(["i...i", ".i.i.", "..i.."][::-1], {"i": INK}, x - 2, y)
        c.set(x - 3, y, INK)
        c.set(x + 3, y, INK)
    elif kind == "frown":
        c.rect(x - 1, y, 3, 1, INK)
        c.set(x - 2, y + 1, INK)
        c.set(x + 2, y + 1, INK)
    elif kind == "wobbly":
        c.sprite([".i.i.", "i.i.i"], {"i": INK}, x - 2, y)
    elif kind == "smirk":
        c.rect(x - 2, y + 1, 3, 1, INK)
        c.set(x + 1, y, INK)
        c.set(x + 2, y - 1, INK)
    elif kind == "kiss":
        c.sprite([".pp", "pp.", ".pp"], {"p": STRAWBERRY}, x - 1, y)
    elif kind == "big_smile":
        c.rect(x - 3, y, 7, 1, INK)
        c.rect(x - 2, y + 1, 5, 1, MOUTH_RED)
        c.set(x - 3, y, INK)
        c.rect(x - 1, y + 2, 3, 1, INK)
        c.set(x - 2, y + 1, INK)
        c.set(x + 2, y + 1, INK)


def cheeks(c: Canvas, lx: int, rx: int, y: int, strong: bool = False) -> None:
    colour = BLUSH if strong else CHEEK
    c.rect(lx - 2, y, 4, 2, colour)
    c.rect(rx - 1, y, 4, 2, colour)
    if strong:
        for dx in (-2, 0):
            c.set(lx + dx, y, RED)
            c.set(rx + dx + 1, y, RED)


# id: (left eye, right eye, mouth, cheeks "none" | "soft" | "strong", extras)
EXPRESSIONS: dict[str, tuple[str, str, str, str, str]] = {
    "w01": ("dot", "dot", "smile", "soft", ""),
    "w02": ("star", "star", "grin", "soft", ""),
    "w03": ("dot", "happy", "tongue", "soft", ""),
    "w04": ("sparkle", "sparkle", "smile", "strong", ""),
    "w05": ("happy", "happy", "grin", "soft", ""),
    "w06": ("closed", "closed", "o", "soft", "zz"),
    "w07": ("focused", "focused", "flat", "none", ""),
    "w08": ("wide", "wide", "o", "none", ""),
    "w09": ("big", "big", "tongue", "soft", ""),
    "w10": ("half", "half", "smirk", "none", ""),
    "w11": ("heart", "heart", "grin", "soft", ""),
    "w12": ("happy", "happy", "smile", "soft", ""),
    "w13": ("dot", "dot", "big_smile", "strong", ""),
    "w14": ("tearful", "tearful", "wobbly", "soft", "tears"),
    "w15": ("angry", "angry", "frown", "none", "vein"),
}


def face(
    expression: str,
    lx: int = A.EYE_LEFT_X,
    rx: int = A.EYE_RIGHT_X,
    ey: int = A.EYE_Y,
    mx: int = A.CENTRE_X,
    my: int = A.MOUTH_Y,
    size: tuple[int, int] = (A.W, A.H),
) -> Canvas:
    left, right, m, cheek, extra = EXPRESSIONS[expression]
    c = Canvas(*size)
    if cheek != "none":
        cheeks(c, lx - 6, rx + 5, ey + 5, cheek == "strong")
    eye(c, lx, ey, left, -1)
    eye(c, rx, ey, right, 1)
    mouth(c, mx, my, m)
    if extra == "tears":
        for x in (lx - 2, rx + 1):
            c.rect(x, ey + 3, 2, 3, SKY)
            c.set(x, ey + 6, SKY)
    elif extra == "vein":
        c.sprite(["r.r", ".r.", "r.r"], {"r": RED}, rx + 6, ey - 12)
    elif extra == "zz":
        c.sprite(["zzz", "..z", ".z.", "zzz"], {"z": INK}, rx + 7, ey - 14)
    return c
