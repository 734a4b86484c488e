"""The twenty avatar frames (600 x 600, each with the same round opening)."""

from __future__ import annotations

from ..lib import tsmodule as T
from ..lib.item import APP, Item, still
from .common import SCALE, open_up
from .frames_a import FRAMES_A
from .frames_b import FRAMES_B

NAMES = ["Soccer", "Pitch", "Ice crystal", "Gamepad", "Planet", "Clouds", "Flower wreath", "Pink gingham",
         "Cream cake", "Forest mushroom", "Pink octopus", "Toast", "Parrot", "Dog bone", "Black cat", "Orange cat",
         "Cabin", "Lamb", "Clownfish", "Camera"]


def items() -> list[Item]:
    out = []
    for i, (draw, name) in enumerate(zip(FRAMES_A + FRAMES_B, NAMES), 1):
        fid = f"frame{i:02d}"
        out.append(still(APP, f"frames/{fid}.png", open_up(draw()), SCALE, "frames", f"{fid} {name}", frame=fid))
    return out


def modules(items: list[Item]) -> dict[str, str]:
    frames = [i for i in items if i.group == "frames"]
    text = T.HEADER + T.imports((i.meta["frame"], i.path) for i in frames) + "\n"
    text += "/** Frame id -> its 600 x 600 picture with the round opening. */\nexport const AVATAR_FRAME_IMAGES = "
    text += T.obj((i.meta["frame"], i.meta["frame"]) for i in frames) + " as const;\n"
    return {"frames.generated.ts": text}
