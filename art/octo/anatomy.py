"""The octopus on its 60 x 70 unit canvas: where the head, face, neck and the holding tentacle are.

Every costume part is drawn against these numbers so that the parts stack: a hat sits on the dome, glasses
on the eye line, a necklace where the dome meets the tentacles, a held prop in the raised right tentacle and
a pet on the ground to the left.
"""

from __future__ import annotations

from ..lib.canvas import Canvas
from ..lib.palette import INK

W, H = 60, 70
SCALE = 10

HEAD_TOP = 16
CENTRE_X = 30
EYE_Y = 44
EYE_LEFT_X = 22
EYE_RIGHT_X = 38
MOUTH_Y = 51
CHEEK_Y = 49
NECK_Y = 58
GRIP = (54, 53)  # where the raised right tentacle ends
GROUND = 69


def blank() -> Canvas:
    return Canvas(W, H)


Path = list[tuple[float, float]]

# hanging tentacles, outer ones first (drawn first, so the inner ones overlap them)
TENTACLES: dict[str, Path] = {
    "far_left": [(17, 52), (11, 59), (9, 62), (6, 61)],
    "far_right": [(43, 52), (49, 59), (51, 62), (54, 61)],
    "left": [(22, 54), (19, 61), (18, 64), (15, 64)],
    "right": [(38, 54), (41, 61), (42, 64), (45, 64)],
    "mid_left": [(27, 55), (26, 62), (27, 65), (24, 66)],
    "mid_right": [(33, 55), (34, 62), (33, 65), (36, 66)],
}

ARMS: dict[str, Path] = {
    "hold": [(43, 54), (50, 60), (54, 58), (54.5, 53)],
    "up": [(45, 48), (51, 42), (53, 34)],
    "wave": [(45, 48), (53, 43), (57, 36)],
    "out": [(45, 50), (53, 50), (57, 46)],
    "left_up": [(15, 48), (9, 42), (7, 34)],
    "left_wave": [(15, 48), (7, 43), (3, 36)],
    "left_out": [(15, 50), (7, 50), (3, 46)],
    "left_chin": [(16, 56), (20, 60), (26, 58), (28, 54)],
}


def tentacle(path: Path, fill: str, shade: str, width: float = 6.0, size: tuple[int, int] = (W, H)) -> Canvas:
    """One outlined tentacle along the path, shaded on its underside, with a round tip."""
    c = Canvas(*size)
    c.polyline(path, shade, width)
    tip = path[-1]
    c.circle(tip[0] + 0.5, tip[1] + 0.5, width / 2.0 - 0.4, shade)
    inner = [(x - 1, y - 1) for x, y in path]
    c.polyline(inner, fill, width - 2)
    c.circle(tip[0] - 0.5, tip[1] - 0.5, width / 2.0 - 1.4, fill)
    return c.outlined(INK)


def head(fill: str, shade: str, light: str) -> Canvas:
    c = blank()
    c.ellipse(CENTRE_X, 38, 22, 21, shade)
    c.ellipse(CENTRE_X - 1, 36.5, 21, 19.5, fill)
    c.ellipse(19, 27, 5, 3, light)
    c.rect(26, 20, 3, 2, light)
    return c.outlined(INK)


def paint_body(
    fill: str, shade: str, light: str, arm: str = "hold", left_arm: str = "down", pattern: Canvas | None = None
) -> Canvas:
    """The whole octopus body in its colours, outlined in ink.

    arm: the right tentacle "hold" (raised, tip at GRIP), "down", "up", "wave" or "out".
    left_arm: "down", "up", "wave", "out" or "chin". pattern: drawn over the dome, clipped to it.
    """
    c = blank()
    hanging = dict(TENTACLES)
    if arm != "down":
        hanging.pop("far_right")
    if left_arm != "down":
        hanging.pop("far_left")
    for path in hanging.values():
        c.paste(tentacle(path, fill, shade))
    if arm != "down":
        c.paste(tentacle(ARMS[arm], fill, shade, 5.5))
    if left_arm not in ("down", "chin"):
        c.paste(tentacle(ARMS["left_" + left_arm], fill, shade, 5.5))
    dome = head(fill, shade, light)
    if pattern is not None:
        inside = blank().ellipse(CENTRE_X, 38, 21, 20, "#000000")
        dome.paste(pattern.clip(inside))
    c.paste(dome)
    if left_arm == "chin":
        c.paste(tentacle(ARMS["left_chin"], fill, shade, 5))
    return c


def outline(layer: Canvas) -> Canvas:
    return layer.outlined(INK)
