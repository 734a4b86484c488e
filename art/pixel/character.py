"""The chibi figure every pixel avatar is built on (60 x 70 units) and the pose it can take.

The skin decides colours and the head's features; the pose decides where the head, arms and legs are, so the
five motions can move any of the fourteen skins the same way.
"""

from __future__ import annotations

from dataclasses import dataclass, field
from typing import Callable, Optional

from ..lib.canvas import Canvas
from ..lib.palette import BLUSH, INK, WHITE

W, H = 60, 70
HEAD = (30, 27)  # centre of the head
HEAD_R = (17, 15)
EYES = ((24, 29), (36, 29))
MOUTH = (30, 35)


@dataclass
class Pose:
    bob: int = 0  # the whole figure moves up (negative) or down
    head_dx: int = 0
    head_dy: int = 0
    eyes: str = "open"  # open, closed, happy
    mouth: str = "smile"  # smile, open, o, flat
    arm_l: str = "down"  # down, up, wave_a, wave_b, face, swing_f, swing_b
    arm_r: str = "down"
    legs: str = "stand"  # stand, left, right
    blush: bool = False


@dataclass
class Skin:
    name: str
    fur: str  # head colour
    fur_shade: str
    body: str  # torso (outfit or fur)
    body_shade: str
    limb: str  # arms and legs
    face_patch: Optional[str] = None  # muzzle or face colour, drawn as an oval round the mouth
    hair_back: Callable[[Canvas, int, int], None] | None = None  # drawn behind the head, at the head's offset
    head_features: Callable[[Canvas, int, int], None] | None = None  # ears, horns, hair, drawn over the head
    face_features: Callable[[Canvas, int, int], None] | None = None  # drawn after the eyes (whiskers, nose)
    body_features: Callable[[Canvas, int], None] | None = None  # collar, sash, belly, at the body's bob
    tail: Callable[[Canvas, int], None] | None = None
    eye_colour: str = INK
    extras: dict = field(default_factory=dict)


def _arm(c: Canvas, side: int, state: str, bob: int, colour: str, shade: str) -> None:
    sx = 30 + side * 10
    sy = 45 + bob
    ends = {
        "down": (sx + side * 4, sy + 9),
        "swing_f": (sx + side * 1, sy + 10),
        "swing_b": (sx + side * 7, sy + 7),
        "up": (sx + side * 6, sy - 12),
        "wave_a": (sx + side * 9, sy - 10),
        "wave_b": (sx + side * 4, sy - 13),
        "face": (30 + side * 6, 36 + bob),
    }
    ex, ey = ends[state]
    c.line(sx, sy, ex, ey, shade, 5)
    c.line(sx, sy - 0.5, ex, ey - 0.5, colour, 3.4)
    c.circle(ex + 0.5, ey + 0.5, 2.6, colour)


def _legs(c: Canvas, state: str, bob: int, colour: str, shade: str) -> None:
    for side in (-1, 1):
        lift = (state == "left" and side < 0) or (state == "right" and side > 0)
        x = 30 + side * 5
        top = 55 + bob
        bottom = 65 - (3 if lift else 0)
        c.rect(x - 3, top, 6, bottom - top, colour)
        c.ellipse(x + side * 0.5, bottom, 4, 2.2, shade)


def figure(skin: Skin, pose: Pose) -> Canvas:
    """The skin in the pose, outlined in ink, on a 60 x 70 canvas."""
    b = pose.bob
    hx, hy = pose.head_dx, pose.head_dy + b
    out = Canvas(W, H)

    back = Canvas(W, H)
    if skin.tail:
        skin.tail(back, b)
    out.paste(back.outlined(INK))

    legs = Canvas(W, H)
    _legs(legs, pose.legs, b, skin.limb, skin.body_shade)
    out.paste(legs.outlined(INK))

    for side, state in ((-1, pose.arm_l), (1, pose.arm_r)):
        if state in ("down", "swing_f", "swing_b"):
            arm = Canvas(W, H)
            _arm(arm, side, state, b, skin.limb, skin.body_shade)
            out.paste(arm.outlined(INK))

    torso = Canvas(W, H).ellipse(30, 50 + b, 11, 9, skin.body).rect(19, 50 + b, 22, 7, skin.body)
    torso.rect(19, 55 + b, 22, 2, skin.body_shade)
    if skin.body_features:
        skin.body_features(torso, b)
    out.paste(torso.outlined(INK))

    head = Canvas(W, H)
    if skin.hair_back:
        skin.hair_back(head, hx, hy)
    head.ellipse(HEAD[0] + hx, HEAD[1] + hy, HEAD_R[0], HEAD_R[1], skin.fur)
    head.ellipse(HEAD[0] + hx + 2, HEAD[1] + hy + 9, 13, 5, skin.fur_shade)
    head.ellipse(HEAD[0] + hx, HEAD[1] + hy + 1, HEAD_R[0] - 1, HEAD_R[1] - 1, skin.fur)
    if skin.face_patch:
        head.ellipse(30 + hx, 33 + hy, 8, 5, skin.face_patch)
    if skin.head_features:
        skin.head_features(head, hx, hy)
    head = head.outlined(INK)
    _face(head, skin, pose, hx, hy)
    if skin.face_features:
        skin.face_features(head, hx, hy)
    out.paste(head)

    for side, state in ((-1, pose.arm_l), (1, pose.arm_r)):
        if state not in ("down", "swing_f", "swing_b"):
            arm = Canvas(W, H)
            _arm(arm, side, state, b, skin.limb, skin.body_shade)
            out.paste(arm.outlined(INK))
    return out


def _face(c: Canvas, skin: Skin, pose: Pose, hx: int, hy: int) -> None:
    for i, (ex, ey) in enumerate(EYES):
        x, y = ex + hx, ey + hy
        if pose.eyes == "open":
            c.rect(x - 1, y - 2, 3, 4, skin.eye_colour).set(x - 1, y - 2, WHITE)
        elif pose.eyes == "closed":
            c.set(x - 2, y, INK).rect(x - 1, y + 1, 3, 1, INK).set(x + 2, y, INK)
        elif pose.eyes == "happy":
            c.rect(x - 1, y - 1, 3, 1, INK).set(x - 2, y, INK).set(x + 2, y, INK)
    if pose.blush:
        c.rect(18 + hx, 33 + hy, 4, 2, BLUSH).rect(39 + hx, 33 + hy, 4, 2, BLUSH)
    mx, my = MOUTH[0] + hx, MOUTH[1] + hy
    if pose.mouth == "smile":
        c.set(mx - 2, my, INK).rect(mx - 1, my + 1, 3, 1, INK).set(mx + 2, my, INK)
    elif pose.mouth == "open":
        c.rect(mx - 2, my, 5, 1, INK).rect(mx - 1, my + 1, 3, 2, "#C2344F").rect(mx - 2, my + 1, 1, 1, INK)
        c.set(mx + 2, my + 1, INK).rect(mx - 1, my + 3, 3, 1, INK)
    elif pose.mouth == "o":
        c.rect(mx - 1, my, 2, 2, INK)
    elif pose.mouth == "flat":
        c.rect(mx - 1, my + 1, 3, 1, INK)
