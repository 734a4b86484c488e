"""The ten preset pairs: for each, a cover (the two characters together) and the two side pictures (600 x 600)."""

from __future__ import annotations

from ..lib import tsmodule as T
from ..lib.canvas import Canvas
from ..lib.item import APP, Item, still
from ..lib.palette import INK, STRAWBERRY, WHITE
from .characters import PAIRS

S, SCALE = 60, 10
HEART = [".rr.rr.", "rrrrrrr", "rrrrrrr", ".rrrrr.", "..rrr..", "...r..."]


def _background(c: Canvas, colour: str, x0: int, x1: int) -> None:
    c.rect(x0, 0, x1 - x0, S, colour)
    for y in range(4, S, 8):
        for x in range(x0 + (y // 8 % 2) * 4 + 2, x1, 8):
            c.rect(x, y, 1, 1, WHITE + "90")


def side(draw, bg: str) -> Canvas:
    c = Canvas(S, S)
    _background(c, bg, 0, S)
    draw(c, 30, 33, 1.5)
    return c


def cover(draw_a, bg_a: str, draw_b, bg_b: str) -> Canvas:
    c = Canvas(S, S)
    _background(c, bg_a, 0, 30)
    _background(c, bg_b, 30, S)
    draw_a(c, 16, 36, 0.95)
    draw_b(c, 44, 36, 0.95)
    heart = Canvas(S, S).sprite(HEART, {"r": STRAWBERRY}, 26, 6, k=1)
    return c.paste(heart.outlined(INK))


def items() -> list[Item]:
    out = []
    for n, (name_a, draw_a, bg_a, name_b, draw_b, bg_b) in enumerate(PAIRS, 1):
        out.append(still(APP, f"pairs/pair{n:02d}-cover.png", cover(draw_a, bg_a, draw_b, bg_b), SCALE, "pairs",
                         f"pair {n} cover", pair=n, side="cover"))
        out.append(still(APP, f"pairs/pair{n:02d}-1.png", side(draw_a, bg_a), SCALE, "pairs", f"pair {n}-1 {name_a}",
                         pair=n, side="1"))
        out.append(still(APP, f"pairs/pair{n:02d}-2.png", side(draw_b, bg_b), SCALE, "pairs", f"pair {n}-2 {name_b}",
                         pair=n, side="2"))
    return out


def modules(items: list[Item]) -> dict[str, str]:
    pairs = [i for i in items if i.group == "pairs"]
    name = {id(i): T.ident("pair", f"{i.meta['pair']:02d}-{'side' if i.meta['side'] != 'cover' else ''}{i.meta['side']}")
            for i in pairs}
    text = T.HEADER + T.imports((name[id(i)], i.path) for i in pairs) + "\n"
    text += "/** Pair n (1-10) at index n - 1: its cover (both characters) and its side 1 and side 2, 600 x 600. */\n"
    text += "export const AVATAR_PAIR_IMAGES = [\n"
    per_pair: dict[int, dict[str, str]] = {}
    for i in pairs:
        per_pair.setdefault(i.meta["pair"], {})[i.meta["side"]] = name[id(i)]
    for n in sorted(per_pair):
        p = per_pair[n]
        text += f"  {{ cover: {p['cover']}, side1: {p['1']}, side2: {p['2']} }},\n"
    text += "] as const;\n"
    return {"pairs.generated.ts": text}
