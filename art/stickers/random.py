"""Random stickers: the 33 result stills (240 x 240, embedded) and their short animations (served by the stand-in).

An animation plays once and ends on exactly its still, so a client that swaps the animation for the still
after it played sees no jump.
"""

from __future__ import annotations

import math

from ..lib import tsmodule as T
from ..lib.canvas import Canvas
from ..lib.item import APP, DEV, Item, animation, still
from ..lib.palette import GREY, GREY_DARK, GREY_LIGHT, INK, WHITE, YELLOW
from .food_a import DISHES_A
from .food_b import DISHES_B
from .food_kit import blank
from .rps_dice import DICE, RPS, die, rock

SCALE = 5
KINDS = {
    "rps": ("rps-fluent3d-v1", dict(RPS)),
    "dice": ("lurq-octopus-pips-white-v1", {v: (lambda t=t, f=f: die(t, f)) for v, (t, f) in DICE.items()}),
    "food": ("food-no-mascot-v1", {**DISHES_A, **DISHES_B}),
}
ICONS = {"rps": "rps-rock", "dice": "dice-top-6-front-2", "food": "today-hotpot"}


def burst(c: Canvas, colour: str = YELLOW) -> Canvas:
    b = blank()
    for a in range(0, 360, 30):
        ca, sa = math.cos(math.radians(a)), math.sin(math.radians(a))
        b.line(24 + 17 * ca, 25 + 17 * sa, 24 + 23 * ca, 25 + 23 * sa, colour, 2)
    return b.paste(c)


def rps_frames(result: Canvas) -> tuple[list[Canvas], list[int]]:
    fist = rock()
    frames = []
    for i in range(6):
        f = fist.shifted(0, -5 if i % 2 == 0 else 0)
        if i % 2 == 0:
            for x in (8, 40):
                f.line(x, 32, x, 38, GREY_LIGHT, 1.5)
        frames.append(f)
    frames += [burst(result), result]
    return frames, [120] * 6 + [240, 900]


TUMBLE = [(3, 1, -10, -14), (5, 1, -6, -4), (2, 1, -3, -12), (4, 1, -1, -2), (6, 2, 1, -6), (1, 2, 0, -1)]


def dice_frames(result: Canvas) -> tuple[list[Canvas], list[int]]:
    frames = [die(t, f, dx, dy) for t, f, dx, dy in TUMBLE]
    frames += [burst(result, GREY_LIGHT), result]
    return frames, [100] * 6 + [200, 900]


def cloche(dy: int, dx: int = 0) -> Canvas:
    lid = blank().ellipse(24 + dx, 34 + dy, 20, 16, GREY_LIGHT).rect(0, 34 + dy, 48, 20, None)
    lid.ellipse(17 + dx, 26 + dy, 4, 3, WHITE).rect(4 + dx, 33 + dy, 40, 2, GREY)
    lid.ellipse(24 + dx, 17 + dy, 3, 2, GREY_DARK)
    return lid.outlined(INK)


def food_frames(result: Canvas) -> tuple[list[Canvas], list[int]]:
    covered = [blank().ellipse(24, 38, 22, 6, WHITE).outlined(INK).paste(cloche(0, dx)) for dx in (0, -1, 1, 0)]
    lifting = [result.copy().paste(cloche(dy)) for dy in (-6, -16, -30)]
    sparkled = result.copy()
    for x, y in ((6, 8), (42, 10), (40, 42)):
        sparkled.sprite([".w.", "wyw", ".w."], {"w": WHITE, "y": YELLOW}, x, y, k=2)
    return covered + lifting + [sparkled, result], [140] * 4 + [110] * 3 + [300, 900]


MAKERS = {"rps": rps_frames, "dice": dice_frames, "food": food_frames}


def items() -> list[Item]:
    out: list[Item] = []
    for kind, (version, variants) in KINDS.items():
        for variant, draw in variants.items():
            pic = draw()
            meta = {"kind": kind, "version": version, "variant": variant}
            out.append(still(APP, f"stickers/random/{kind}/{variant}.png", pic, SCALE, "random-stills", variant,
                             **meta))
            frames, durations = MAKERS[kind](pic)
            base = f"lurq/meme/random/{kind}/{version}/{variant}"
            out.append(animation(DEV, f"{base}.webp", frames, durations, SCALE, "random-animations", loop=1,
                                 label=variant, **meta))
            out.append(still(DEV, f"{base}.png", pic, SCALE, "random-served-stills", variant, **meta))
    return out


def modules(items: list[Item]) -> dict[str, str]:
    stills = [i for i in items if i.group == "random-stills"]
    name = {id(i): T.ident("random", i.meta["variant"]) for i in stills}
    text = T.HEADER + T.imports((name[id(i)], i.path) for i in stills) + "\n"
    text += "/** Asset version -> variant -> its built-in still, 240 x 240. */\nexport const RANDOM_STICKER_STILLS = "
    per_version: dict[str, list[tuple[str, str]]] = {}
    for i in stills:
        per_version.setdefault(i.meta["version"], []).append((i.meta["variant"], name[id(i)]))
    text += T.obj((v, T.obj(e, 1)) for v, e in per_version.items()) + " as const;\n\n"
    text += "/** Kind -> its icon (the rock, the six and the hotpot stills). */\nexport const RANDOM_STICKER_KIND_ICONS = "
    by_variant = {i.meta["variant"]: name[id(i)] for i in stills}
    text += T.obj((k, by_variant[v]) for k, v in ICONS.items()) + " as const;\n"
    return {"random-stickers.generated.ts": text}
