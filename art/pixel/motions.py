"""Pixel avatars: each skin's still (600 x 700) and, per motion, an animated body and effects layer (400 x 440).

The animation canvas is 80 x 88 units with the 60 x 70 figure placed 10 units from the left and 18 from the
top; the effects layer is drawn over the body in the same canvas.
"""

from __future__ import annotations

from ..lib import tsmodule as T
from ..lib.canvas import Canvas
from ..lib.item import APP, Item, animation, still
from ..lib.palette import GOLD, INK, LAVENDER, PINK, SKY, STRAWBERRY, WHITE, YELLOW
from .character import Pose, figure
from .skins import SKINS

CANVAS_W, CANVAS_H = 80, 88
SPRITE_X, SPRITE_Y = 10, 18
STILL_SCALE, MOTION_SCALE = 10, 5

# motion: (label, loop ms, frame count, has effects)
MOTIONS = {
    "march": ("March", 1770, 6, False),
    "music": ("Groove", 1920, 8, True),
    "doze": ("Doze off", 3840, 8, True),
    "greet": ("Say hi", 2560, 8, True),
    "shy": ("Shy", 2640, 8, True),
}


def poses(motion: str) -> list[Pose]:
    if motion == "march":
        legs = ["left", "left", "stand", "right", "right", "stand"]
        bob = [-1, -2, 0, -1, -2, 0]
        arms = [("swing_b", "swing_f")] * 2 + [("down", "down")] + [("swing_f", "swing_b")] * 2 + [("down", "down")]
        return [Pose(bob=b, legs=lg, arm_l=a[0], arm_r=a[1]) for lg, b, a in zip(legs, bob, arms)]
    if motion == "music":
        sway = [0, 1, 2, 1, 0, -1, -2, -1]
        out = []
        for i, dx in enumerate(sway):
            left_up = i >= 4
            out.append(Pose(bob=-(i % 2), head_dx=dx, eyes="happy", mouth="open" if i % 4 == 1 else "smile",
                            arm_l="up" if left_up else "down", arm_r="down" if left_up else "up",
                            legs="right" if left_up and i % 2 else ("left" if i % 2 else "stand")))
        return out
    if motion == "doze":
        nod = [0, 0, 1, 2, 3, 3, 2, 1]
        return [Pose(head_dy=d, eyes="closed", mouth="o" if d >= 2 else "flat") for d in nod]
    if motion == "greet":
        return [Pose(bob=-(i % 2), head_dx=1, eyes="happy" if i in (2, 3, 6, 7) else "open", mouth="open",
                     arm_r="wave_a" if i % 2 == 0 else "wave_b") for i in range(8)]
    if motion == "shy":
        sway = [-1, -1, 0, 1, 1, 1, 0, -1]
        return [Pose(head_dx=dx, head_dy=1, eyes="happy" if i % 4 < 2 else "closed", mouth="flat", arm_l="face",
                     arm_r="face", blush=True, legs="left" if i in (2, 3) else "stand") for i, dx in enumerate(sway)]
    raise KeyError(motion)


NOTE = ["..iii", "..iff", "..i..", "..i..", "fff..", "fff.."]
Z_SIZES = [["iii", "..i", ".i.", "iii"], ["iiii", "...i", "..i.", ".i..", "iiii"],
           ["iiiii", "....i", "...i.", "..i..", ".i...", "iiiii"]]
HEART = [".r.r.", "rrrrr", "rrrrr", ".rrr.", "..r.."]
SPARK = ["..w..", "..w..", "wwyww", "..w..", "..w.."]
SPARK_SMALL = [".w.", "wyw", ".w."]


def effects(motion: str, frame: int, count: int) -> Canvas:
    """The effects layer of one frame (80 x 88 canvas); its sprites are drawn at two units a letter so they
    still read on a small avatar."""
    c = Canvas(CANVAS_W, CANVAS_H)
    if motion == "music":
        for k, (x0, colour) in enumerate(((4, LAVENDER), (64, STRAWBERRY), (34, GOLD))):
            t = (frame + k * 3) % count
            if t < count - 2:
                c.sprite(NOTE, {"i": INK, "f": colour}, x0 + (2 if t % 2 else 0), 36 - t * 5, k=2)
    elif motion == "doze":
        for k, rows in enumerate(Z_SIZES):
            t = (frame - k * 2) % count
            if t < 6:
                c.sprite(rows, {"i": SKY if k % 2 else LAVENDER}, 52 + k * 4 + t, 28 - k * 7 - t * 2, k=2)
        c = c.outlined(INK)
    elif motion == "greet":
        spots = [(66, 30), (74, 46), (58, 16), (76, 24)]
        for k, (x, y) in enumerate(spots):
            on = (frame + k * 2) % 4
            if on == 0:
                c.sprite(SPARK, {"w": WHITE, "y": YELLOW}, x - 5, y - 5, k=2)
            elif on == 1:
                c.sprite(SPARK_SMALL, {"w": WHITE, "y": YELLOW}, x - 3, y - 3, k=2)
        c = c.outlined(INK)
    elif motion == "shy":
        for k, x0 in enumerate((6, 62, 36)):
            t = (frame + k * 3) % count
            if t < count - 2:
                c.sprite(HEART, {"r": PINK if k % 2 else STRAWBERRY}, x0 + (t % 2), 30 - t * 4, k=2)
        c = c.outlined(INK)
    return c


def placed(fig: Canvas) -> Canvas:
    return Canvas(CANVAS_W, CANVAS_H).paste(fig, SPRITE_X, SPRITE_Y)


def items() -> list[Item]:
    out: list[Item] = []
    for sid, skin in SKINS.items():
        out.append(still(APP, f"pixel/{sid}.png", figure(skin, Pose()), STILL_SCALE, "pixel", f"{sid} {skin.name}",
                         skin=sid))
    for sid, skin in SKINS.items():
        for motion, (_, loop_ms, count, has_fx) in MOTIONS.items():
            frames = [placed(figure(skin, p)) for p in poses(motion)]
            step = loop_ms // count
            assert step * count == loop_ms, motion
            durations = [step] * count
            out.append(animation(APP, f"pixel/{sid}-{motion}.webp", frames, durations, MOTION_SCALE, "pixel-motion",
                                 label=f"{sid} {motion}", skin=sid, motion=motion, layer="body"))
            if has_fx:
                fx = [effects(motion, i, count) for i in range(count)]
                out.append(animation(APP, f"pixel/{sid}-{motion}-fx.webp", fx, durations, MOTION_SCALE,
                                     "pixel-effects", label=f"{sid} {motion} fx", skin=sid, motion=motion,
                                     layer="effects"))
    return out


def modules(items: list[Item]) -> dict[str, str]:
    stills = [i for i in items if i.group == "pixel"]
    bodies = [i for i in items if i.meta.get("layer") == "body"]
    fx = [i for i in items if i.meta.get("layer") == "effects"]
    name = {id(i): T.ident("px", i.path.rsplit("/", 1)[1].rsplit(".", 1)[0]) for i in stills + bodies + fx}
    text = T.HEADER + T.imports((name[id(i)], i.path) for i in stills + bodies + fx) + "\n"
    text += f"export const PIXEL_STILL_SIZE = {{ width: {60 * STILL_SCALE}, height: {70 * STILL_SCALE} }} as const;\n"
    text += f"export const PIXEL_MOTION_SIZE = {{ width: {CANVAS_W * MOTION_SCALE}, height: {CANVAS_H * MOTION_SCALE} }} as const;\n\n"
    text += "/** Skin id -> its still picture. */\nexport const PIXEL_SKIN_STILLS = "
    text += T.obj((i.meta["skin"], name[id(i)]) for i in stills) + " as const;\n\n"
    for const, group, doc in (("PIXEL_MOTION_BODIES", bodies, "animated body"),
                              ("PIXEL_MOTION_EFFECTS", fx, "animated effects layer (every motion but march)")):
        per_skin: dict[str, list[tuple[str, str]]] = {}
        for i in group:
            per_skin.setdefault(i.meta["skin"], []).append((i.meta["motion"], name[id(i)]))
        text += f"/** Skin id -> motion id -> its {doc}, looping. */\nexport const {const} = "
        text += T.obj((sid, T.obj(entries, 1)) for sid, entries in per_skin.items()) + " as const;\n\n"
    text += "/** Motion id -> loop length and frame count (every frame lasts loopMs / frames). */\n"
    text += "export const PIXEL_MOTION_TIMING = "
    text += T.obj((m, T.literal({"loopMs": v[1], "frames": v[2], "effects": v[3]})) for m, v in MOTIONS.items())
    text += " as const;\n"
    return {"pixel.generated.ts": text}
