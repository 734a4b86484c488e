"""The AI mascot in its three colours, the Viz Uderpus picture, the guidance mascot's two pictures and the
companion's face of the tray preview rows."""

from __future__ import annotations

from ..lib import tsmodule as T
from ..lib.canvas import Canvas
from ..lib.item import APP, Item, still
from ..lib.palette import GOLD, GREEN, INK, NAVY, WHITE, YELLOW
from . import anatomy as A
from .faces import face

# colour: (fill, shade, light), the same tones as the app's drawn mascot
MASCOTS = {
    "pink": ("#FF8FA8", "#E0607F", "#FFC2D0"),
    "brown": ("#CE9A75", "#A86F4A", "#E8C4A8"),
    "yellow": ("#FFE07A", "#E0B43C", "#FFF0B8"),
}


def octopus(colours: tuple[str, str, str], expression: str = "w01", arm: str = "down", left_arm: str = "down"):
    fill, shade, light = colours
    return A.paint_body(fill, shade, light, arm=arm, left_arm=left_arm).paste(face(expression))


def square(c: Canvas) -> Canvas:
    """The 60 x 70 octopus canvas cut to a 60 x 60 square from y 10 (the dome's top keeps 6 units of room)."""
    return c.crop(0, 10, 60, 60)


def big_octopus() -> Canvas:
    """Viz Uder, the service-wide octopus: a deep-violet octopus with a gold star, on a round sea."""
    bg = Canvas(60, 60)
    bg.rect(0, 0, 60, 60, NAVY)
    for y, colour in ((40, "#34428A"), (48, "#3B4C99"), (54, "#4457A8")):
        bg.rect(0, y, 60, 60 - y, colour)
    for x, y, r in ((8, 12, 1.6), (12, 20, 1), (50, 9, 1.2), (53, 18, 2), (47, 28, 0.8)):
        bg.ring(x, y, r - 0.8, r, "#9FC4FF")
    body = square(octopus(("#7168D6", "#463DA0", "#A79FE7"), "w12", arm="out", left_arm="out"))
    bg.paste(body)
    bg.sprite(["...y...", "..yyy..", "yyyyyyy", ".yyyyy.", ".yy.yy."], {"y": GOLD}, 27, 9)
    bg.sprite(["...i...", "..i.i..", "ii...ii", ".i...i.", ".i.i.i."], {"i": INK}, 27, 9)
    bg.set(30, 11, YELLOW)
    return bg


def guide(confirm: bool) -> Canvas:
    """The wizard's helper: waving while it listens; on "confirm" it beams and shows a check mark."""
    colours = ("#9B8CF2", "#6D62CC", "#C9C0FA")
    if not confirm:
        return octopus(colours, "w01", arm="wave")
    c = octopus(colours, "w05", arm="up")
    badge = A.blank().circle(50.5, 17.5, 7, GREEN)
    badge.polyline([(47, 17), (49, 20), (54, 14)], WHITE, 1.8)
    return c.paste(badge.outlined(INK))


def tray_face() -> Canvas:
    """The companion in the tray preview's rows: the lavender octopus on a pale lilac tile (64 x 64 units)."""
    tile = Canvas(64, 64)
    tile.rect(0, 0, 64, 64, "#EDE9FF")
    return tile.paste(square(octopus(("#9B8CF2", "#6D62CC", "#C9C0FA"))), 2, 2)


def items() -> list[Item]:
    out = [
        still(APP, f"mascot/octopus-{name}.png", square(octopus(tone)), 10, "mascots", f"mascot {name}", tone=name)
        for name, tone in MASCOTS.items()
    ]
    out.append(still(APP, "mascot/big-octopus.png", big_octopus(), 10, "mascots", "Viz Uderpus"))
    out.append(still(APP, "mascot/guide-idea.png", guide(False), 4, "mascots", "guide"))
    out.append(still(APP, "mascot/guide-confirm.png", guide(True), 4, "mascots", "guide confirm"))
    # Not in the generated module: the tray preview's build inlines it into its page.
    out.append(still(APP, "mascot/tray-face.png", tray_face(), 2, "tray", "tray preview face"))
    return out


def modules(items: list[Item]) -> dict[str, str]:
    mine = [i for i in items if i.group == "mascots"]
    name = {id(i): T.ident("art", i.path.rsplit("/", 1)[1].rsplit(".", 1)[0]) for i in mine}
    by_path = {i.path: name[id(i)] for i in mine}
    text = T.HEADER + T.imports((name[id(i)], i.path) for i in mine) + "\n"
    text += "/** The AI mascot by colour (\"octopus-pink\" ...), 600 x 600. */\nexport const AGENT_MASCOT_IMAGES = "
    text += T.obj((tone, by_path[f"mascot/octopus-{tone}.png"]) for tone in MASCOTS) + " as const;\n\n"
    text += "/** The Viz Uderpus conversation's picture, 600 x 600, drawn to be shown in a circle. */\n"
    text += f"export const BIG_OCTOPUS_IMAGE = {by_path['mascot/big-octopus.png']};\n\n"
    text += "/** The collaboration wizard's guidance mascot, 240 x 280: its usual picture and the one for \"confirm\". */\n"
    text += "export const GUIDE_MASCOT_IMAGES = "
    text += T.obj((("idea", by_path["mascot/guide-idea.png"]), ("confirm", by_path["mascot/guide-confirm.png"])))
    text += " as const;\n"
    return {"mascot.generated.ts": text}
