"""The seventeen body colours c01-c17 (three of them patterned)."""

from __future__ import annotations

from ..lib.canvas import Canvas
from ..lib.palette import GOLD, WHITE
from . import anatomy as A

# id: (name, fill, shade, light)
BODIES: dict[str, tuple[str, str, str, str]] = {
    "c01": ("lavender", "#9B8CF2", "#6D62CC", "#C9C0FA"),
    "c02": ("pink", "#F7A8C8", "#D97BA3", "#FFD6E6"),
    "c03": ("mint", "#8FDFC0", "#56AE8E", "#C8F5E3"),
    "c04": ("leaf green", "#86C96E", "#559A45", "#BDE5A8"),
    "c05": ("sky blue", "#7EC8F2", "#4A98C4", "#BFE6FA"),
    "c06": ("coral", "#F48C7C", "#C75E52", "#FFC2B8"),
    "c07": ("rose", "#F3B6E8", "#C982C0", "#FCDDF6"),
    "c08": ("grape", "#C68AF0", "#9358C2", "#E2C6FA"),
    "c09": ("lemon", "#FFDD6E", "#D9AE3A", "#FFF0B8"),
    "c10": ("navy", "#5D6FC9", "#3A4896", "#97A6E8"),
    "c11": ("cocoa", "#B88A64", "#876041", "#DDBB9A"),
    "c12": ("orange spots", "#FFA65C", "#D4772E", "#FFD0A8"),
    "c13": ("teal", "#4FC2BE", "#2E918E", "#9CE6E2"),
    "c14": ("snow", "#F1EEF8", "#BDB6D6", "#FFFFFF"),
    "c15": ("slate", "#9FB3C8", "#6F8399", "#CFDCE8"),
    "c16": ("tabby", "#8E8A9A", "#625E70", "#BDB9C8"),
    "c17": ("galaxy", "#4A4C9A", "#2F3070", "#7E80D0"),
}


def _pattern(body_id: str) -> Canvas | None:
    c = A.blank()
    if body_id == "c12":
        for x, y in ((17, 30), (38, 24), (44, 36), (24, 21), (13, 42), (47, 48)):
            c.ellipse(x, y, 2.2, 2, "#FFE0C2")
        return c
    if body_id == "c16":
        stripe = BODIES["c16"][2]
        for x in (22, 30, 38):
            c.rect(x - 1, 17, 3, 6, stripe)
        for y in (30, 36):
            c.rect(8, y, 6, 2, stripe)
            c.rect(46, y, 6, 2, stripe)
        return c
    if body_id == "c17":
        for x, y in ((16, 30), (40, 22), (45, 40), (24, 20), (12, 44), (34, 30), (48, 50)):
            c.set(x, y, WHITE)
        c.sprite([".g.", "ggg", ".g."], {"g": GOLD}, 36, 17)
        c.sprite([".g.", "ggg", ".g."], {"g": GOLD}, 14, 36)
        return c
    return None


def body(body_id: str) -> Canvas:
    _, fill, shade, light = BODIES[body_id]
    return A.paint_body(fill, shade, light, pattern=_pattern(body_id))


def colours(body_id: str) -> tuple[str, str, str]:
    _, fill, shade, light = BODIES[body_id]
    return fill, shade, light
