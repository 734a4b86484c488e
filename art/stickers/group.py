"""The built-in sticker group "default-3": its sixteen memes and its 50 x 50 group icon."""

from __future__ import annotations

from ..lib import tsmodule as T
from ..lib.canvas import Canvas
from ..lib.item import APP, Item, still
from ..lib.palette import INK, WHITE
from .meme_kit import SCALE
from .memes import MEMES

GROUP = "default-3"

# the sign-in scene's octopus, which also stands for the group in the sticker tabs
ICON_ROWS = [
    "....oooooo....",
    "..oooooooooo..",
    ".oooooooooooo.",
    ".oowwoooowwoo.",
    "ooowkoooowkooo",
    "oooooooooooooo",
    "oopoooooooopoo",
    "ooooookkoooooo",
    ".oooooooooooo.",
    ".odooddoodoodo",
    ".o.oo.oo.oo.o.",
    "d..d..d...d..d",
]


def icon() -> Canvas:
    pal = {"o": "#9B8CF2", "d": "#6D62CC", "w": WHITE, "k": INK, "p": "#F7A8C8"}
    return Canvas(50, 50).sprite(ICON_ROWS, pal, 4, 7, k=3).outlined(INK)


def items() -> list[Item]:
    out = [still(APP, f"stickers/{GROUP}/{filename}", draw(), SCALE, "memes", filename.rsplit(".", 1)[0],
                 meme=meme_id, filename=filename) for meme_id, filename, draw in MEMES]
    out.append(still(APP, f"stickers/groups/{GROUP}.png", icon(), 1, "memes", "group icon", group_icon=GROUP))
    return out


def modules(items: list[Item]) -> dict[str, str]:
    memes = [i for i in items if "meme" in i.meta]
    icon_item = next(i for i in items if i.meta.get("group_icon") == GROUP)
    name = {id(i): T.ident("meme", i.meta["filename"].rsplit(".", 1)[0]) for i in memes}
    text = T.HEADER + T.imports([(name[id(i)], i.path) for i in memes] + [("groupIcon", icon_item.path)]) + "\n"
    text += f"export const BUILTIN_MEME_GROUP = {T.quote(GROUP)};\n"
    text += "/** The group's icon, 50 x 50 (the catalogue's \"/groups/default-3.png\"). */\n"
    text += "export const BUILTIN_MEME_GROUP_ICON = groupIcon;\n\n"
    text += "/** File name in the built-in catalogue -> its picture, 500 x 500. */\nexport const BUILTIN_MEME_IMAGES = "
    text += T.obj((i.meta["filename"], name[id(i)]) for i in memes) + " as const;\n"
    return {"stickers.generated.ts": text}
