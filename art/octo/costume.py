"""The 106 costume part pictures (600 x 700) and their bounding boxes."""

from __future__ import annotations

from ..lib import tsmodule as T
from ..lib.canvas import Canvas
from ..lib.item import APP, Item, still
from . import anatomy as A
from .bodies import body
from .faces import face
from .glasses import glasses, mustache
from .hats_a import HATS_A
from .hats_b import HATS_B
from .held import HELD
from .necklaces import necklace
from .pets import pet

# slot: (letter, count, drawing order)
SLOTS: dict[str, tuple[str, int, int]] = {
    "body": ("c", 17, 1),
    "necklace": ("a", 7, 2),
    "expression": ("w", 15, 3),
    "mustache": ("k", 4, 4),
    "glasses": ("e", 12, 5),
    "held": ("t", 15, 6),
    "pet": ("p", 14, 7),
    "hat": ("h", 22, 8),
}

HATS = {**HATS_A, **HATS_B}


def part_ids(slot: str) -> list[str]:
    letter, count, _ = SLOTS[slot]
    return [f"{letter}{i:02d}" for i in range(1, count + 1)]


def draw_part(part_id: str) -> Canvas:
    letter = part_id[0]
    if letter == "c":
        return body(part_id)
    if letter == "w":
        return face(part_id)
    if letter == "e":
        return glasses(part_id)
    if letter == "k":
        return mustache(part_id)
    if letter == "h":
        return HATS[part_id]()
    if letter == "a":
        return necklace(part_id)
    if letter == "t":
        return HELD[part_id]()
    if letter == "p":
        return pet(part_id)
    raise KeyError(part_id)


def compose(parts: dict[str, str]) -> Canvas:
    """A costume drawn the way the app stacks it: one layer per slot, bottom to top."""
    out = A.blank()
    for slot in sorted(SLOTS, key=lambda s: SLOTS[s][2]):
        if slot in parts:
            out.paste(draw_part(parts[slot]))
    return out


def items() -> list[Item]:
    out = []
    for slot in SLOTS:
        for pid in part_ids(slot):
            canvas = draw_part(pid)
            box = canvas.bounds()
            if box is None:
                raise ValueError(f"costume part {pid} is empty")
            x, y, w, h = (v * A.SCALE for v in box)
            out.append(still(APP, f"costume/{pid}.png", canvas, A.SCALE, "costume", f"{slot} {pid}",
                             slot=slot, part=pid, bounds=[x, y, w, h]))
    assert len(out) == 106, len(out)
    return out


def modules(items: list[Item]) -> dict[str, str]:
    """The costume's picture table and the bounding boxes the editor's thumbnails use."""
    parts = [i for i in items if i.group == "costume"]
    pics = T.HEADER + T.imports((i.meta["part"], i.path) for i in parts) + "\n"
    pics += "/** Every costume part picture is this size and covers the whole canvas, so the layers stack. */\n"
    pics += f"export const COSTUME_IMAGE_WIDTH = {A.W * A.SCALE};\nexport const COSTUME_IMAGE_HEIGHT = {A.H * A.SCALE};\n\n"
    pics += "/** Part id -> picture URL. */\nexport const COSTUME_PART_IMAGES = "
    pics += T.obj((i.meta["part"], i.meta["part"]) for i in parts) + " as const;\n\n"
    pics += "export type CostumePartId = keyof typeof COSTUME_PART_IMAGES;\n"
    bounds = T.HEADER + "\n/** [x, y, width, height] in pixels of the 600 x 700 canvas. */\n"
    bounds += "export type CostumePartBox = readonly [number, number, number, number];\n\n"
    bounds += "/** Part id -> the box of its visible pixels within the 600 x 700 canvas. */\n"
    bounds += "export const COSTUME_BOUNDS = "
    bounds += T.obj((i.meta["part"], T.literal(i.meta["bounds"])) for i in parts)
    bounds += " as const satisfies Readonly<Record<string, CostumePartBox>>;\n"
    return {"costume.generated.ts": pics, "costume-bounds.generated.ts": bounds}
