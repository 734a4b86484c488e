"""What the meme stickers share: a 100 x 100 unit canvas (500 x 500 pixels), the octopus placed on it, captions."""

from __future__ import annotations

from ..lib import font
from ..lib.canvas import Canvas
from ..lib.palette import INK, WHITE
from ..octo import anatomy as A
from ..octo.faces import cheeks, eye, mouth

S = 100
SCALE = 5
OX, OY = 20, 26  # where the 60 x 70 octopus canvas goes
BODY = ("#9B8CF2", "#6D62CC", "#C9C0FA")
PINK_BODY = ("#F7A8C8", "#D97BA3", "#FFD6E6")


def blank() -> Canvas:
    return Canvas(S, S)


def octopus(
    arm: str = "down",
    left_arm: str = "down",
    eyes: tuple[str, str] = ("dot", "dot"),
    mouth_kind: str = "smile",
    blush: str = "soft",
    colours: tuple[str, str, str] = BODY,
) -> Canvas:
    """The octopus on its own 60 x 70 canvas with a face made of named features."""
    c = A.paint_body(*colours, arm=arm, left_arm=left_arm)
    if blush != "none":
        cheeks(c, A.EYE_LEFT_X - 6, A.EYE_RIGHT_X + 5, A.EYE_Y + 5, blush == "strong")
    eye(c, A.EYE_LEFT_X, A.EYE_Y, eyes[0], -1)
    eye(c, A.EYE_RIGHT_X, A.EYE_Y, eyes[1], 1)
    mouth(c, A.CENTRE_X, A.MOUTH_Y, mouth_kind)
    return c


def place(c: Canvas, layer: Canvas, dx: int = OX, dy: int = OY) -> Canvas:
    return c.paste(layer, dx, dy)


def caption(c: Canvas, text: str, cx: int, y: int, fill: str = WHITE, k: int = 2) -> Canvas:
    """Bold words: the letters in fill with an ink outline."""
    layer = font.centred(blank(), text, cx, y, fill, k)
    return c.paste(layer.outlined(INK, diagonal=True))


def arm(path: list[tuple[float, float]], colours: tuple[str, str, str] = BODY, width: float = 5.5) -> Canvas:
    """A tentacle on the meme canvas (coordinates of the 100 x 100 canvas)."""
    return A.tentacle(path, colours[0], colours[1], width, (S, S))
