"""Reaction and inline-emoji pictures served by the backend stand-in (32 x 32 units, 96 x 96 pixels), and the
catalogue it answers "/api/im/reaction-types" from."""

from __future__ import annotations

import json
import math

from ..lib import font
from ..lib.canvas import Canvas
from ..lib.item import DEV, Item, still
from ..lib.palette import (
    GOLD, GOLD_DARK, GREEN, GREY_LIGHT, INK, LAVENDER, LAVENDER_DARK, ORANGE, PINK, RED, RED_DARK, SKY, STRAWBERRY,
    WHITE, YELLOW,
)

S, SCALE = 32, 3
FACE, FACE_SHADE = "#FFD45C", "#F0B43A"
MOUTH_RED = "#C2344F"


def blank() -> Canvas:
    return Canvas(S, S)


def face_base(colour: str = FACE, shade: str = FACE_SHADE) -> Canvas:
    return blank().circle(16, 16, 14, shade).circle(15, 15, 13, colour).ellipse(10, 8, 3, 2, "#FFF0A8").outlined(INK)


def eyes(c: Canvas, kind: str, y: int = 12) -> Canvas:
    for x in (10, 20):
        if kind == "dot":
            c.rect(x, y, 2, 4, INK).set(x, y, WHITE)
        elif kind == "happy":
            c.rect(x - 1, y + 1, 4, 1, INK).set(x - 2, y + 2, INK).set(x + 3, y + 2, INK)
        elif kind == "closed":
            c.set(x - 1, y + 1, INK).rect(x, y + 2, 2, 1, INK).set(x + 2, y + 1, INK)
        elif kind == "heart":
            c.sprite(["r.r", "rrr", ".r."], {"r": STRAWBERRY}, x - 1, y, k=2)
        elif kind == "wide":
            c.circle(x + 1, y + 2, 3, WHITE).circle(x + 1, y + 2, 1.4, INK)
    return c


def mouth(c: Canvas, kind: str) -> Canvas:
    if kind == "smile":
        c.set(11, 19, INK).rect(12, 20, 8, 1, INK).set(20, 19, INK)
    elif kind == "open":
        c.rect(10, 18, 12, 1, INK).rect(11, 19, 10, 3, MOUTH_RED).rect(13, 21, 6, 1, PINK).rect(11, 22, 10, 1, INK)
        c.set(10, 19, INK).set(21, 19, INK)
    elif kind == "o":
        c.ellipse(16, 21, 2.5, 3, INK).ellipse(16, 21, 1.2, 1.8, MOUTH_RED)
    elif kind == "frown":
        c.rect(12, 20, 8, 1, INK).set(11, 21, INK).set(20, 21, INK)
    elif kind == "flat":
        c.rect(12, 21, 8, 1, INK)
    elif kind == "kiss":
        c.sprite([".r", "r.", ".r"], {"r": INK}, 15, 19)
    return c


def smile() -> Canvas:
    return mouth(eyes(face_base(), "dot"), "smile").rect(6, 17, 3, 1, PINK).rect(23, 17, 3, 1, PINK)


def laugh() -> Canvas:
    return mouth(eyes(face_base(), "happy"), "open")


def joy() -> Canvas:
    c = mouth(eyes(face_base(), "happy"), "open")
    for x in (5, 24):
        c.rect(x, 14, 3, 6, SKY).rect(x, 20, 3, 2, SKY)
    return c


def love() -> Canvas:
    return mouth(eyes(face_base(), "heart"), "smile")


def heart() -> Canvas:
    c = blank().sprite([".rr.rr.", "rrrrrrr", "rrrrrrr", ".rrrrr.", "..rrr..", "...r..."], {"r": STRAWBERRY}, 2, 4, k=4)
    return c.rect(7, 8, 3, 3, "#FF9AB0").outlined(INK)


def thumbs_up() -> Canvas:
    c = blank().rect(5, 14, 6, 14, SKY).rect(11, 13, 15, 15, FACE).rect(14, 4, 6, 11, FACE)
    c.ellipse(17, 5, 3, 2.5, FACE)
    c = c.outlined(INK)
    for y in (17, 21, 25):
        c.rect(17, y, 9, 1, FACE_SHADE)
    return c


def palm(x: float, y: float, side: int) -> Canvas:
    """An upright open hand, its thumb on the side given (-1 left, 1 right), fingers together."""
    c = blank().rect(x - 5, y, 10, 12, FACE).ellipse(x, y + 12, 5, 2.5, FACE)
    for i, dx in enumerate((-3.8, -1.3, 1.3, 3.8)):
        c.line(x + dx, y + 1, x + dx, y - 8 + abs(i - 1.5), FACE, 2.6)
    c.line(x + side * 5, y + 8, x + side * 8, y + 2, FACE, 3)
    c = c.outlined(INK)
    for dx in (-2.5, 0, 2.5):
        c.line(x + dx, y - 4, x + dx, y + 1, FACE_SHADE)
    return c


def clap() -> Canvas:
    c = blank().paste(palm(10, 14, 1)).paste(palm(22, 12, -1))
    for x0, y0, x1, y1 in ((3, 5, 1, 2), (29, 4, 31, 1), (16, 2, 16, 0)):
        c.line(x0, y0, x1, y1, GOLD_DARK, 1.2)
    return c

def fire() -> Canvas:
    c = blank().poly([(6, 22), (8, 12), (12, 15), (13, 4), (19, 11), (22, 6), (26, 16), (26, 24), (16, 30)], ORANGE)
    c.circle(16, 22, 8, ORANGE).poly([(11, 24), (14, 16), (17, 19), (19, 14), (22, 22), (16, 28)], YELLOW)
    c.circle(16, 24, 4, YELLOW)
    return c.outlined(INK)


def party() -> Canvas:
    c = blank().poly([(4, 28), (12, 8), (24, 20)], GOLD).line(7, 22, 16, 13, RED, 1.5).line(9, 26, 20, 18, SKY, 1.5)
    c = c.outlined(INK)
    for x, y, colour in ((20, 4, STRAWBERRY), (26, 9, SKY), (28, 16, GREEN), (16, 3, YELLOW), (24, 26, LAVENDER)):
        c.rect(x, y, 2, 2, colour)
    c.polyline([(14, 6), (18, 2), (22, 4)], STRAWBERRY, 1).polyline([(22, 12), (27, 10), (29, 12)], SKY, 1)
    return c


def cry() -> Canvas:
    c = mouth(eyes(face_base(), "closed"), "open")
    for x in (9, 20):
        c.rect(x, 15, 3, 12, SKY)
    return c


def wow() -> Canvas:
    return mouth(eyes(face_base(), "wide"), "o")


def angry() -> Canvas:
    c = mouth(eyes(face_base("#FF8A5C", "#E8603A"), "dot", 13), "frown")
    c.line(7, 9, 12, 11, INK, 1.2).line(24, 9, 19, 11, INK, 1.2)
    return c


def thinking() -> Canvas:
    c = mouth(eyes(face_base(), "dot"), "flat").line(9, 9, 13, 8, INK).line(19, 9, 23, 10, INK)
    hand = blank().ellipse(13, 26, 5, 3, FACE).rect(15, 20, 3, 6, FACE)
    return c.paste(hand.outlined(INK))


def cool() -> Canvas:
    c = mouth(face_base(), "smile")
    c.rect(5, 11, 22, 2, INK).rect(6, 12, 9, 5, INK).rect(17, 12, 9, 5, INK).rect(7, 13, 3, 1, GREY_LIGHT)
    c.rect(18, 13, 3, 1, GREY_LIGHT)
    return c


def kiss() -> Canvas:
    c = mouth(eyes(face_base(), "closed"), "kiss")
    c.sprite(["r.r", "rrr", ".r."], {"r": STRAWBERRY}, 22, 20, k=2)
    return c


def blush() -> Canvas:
    c = mouth(eyes(face_base(), "happy"), "smile")
    return c.ellipse(8, 18, 3, 1.6, STRAWBERRY).ellipse(24, 18, 3, 1.6, STRAWBERRY)


def sleepy() -> Canvas:
    c = mouth(eyes(face_base(), "closed"), "o")
    return c.sprite(["zzz", "..z", ".z.", "zzz"], {"z": LAVENDER_DARK}, 23, 1, k=2)


def ok() -> Canvas:
    """The OK sign: thumb and index finger in a ring, three fingers up."""
    c = blank().rect(12, 16, 13, 13, FACE).ellipse(18, 29, 6.5, 2.5, FACE)
    for x, top in ((15, 5), (19, 4), (23, 6)):
        c.line(x, 16, x, top, FACE, 3.2)
    c.ring(10, 17, 2, 5, FACE)
    c = c.outlined(INK)
    c.line(17, 8, 17, 15, FACE_SHADE).line(21, 8, 21, 15, FACE_SHADE)
    return c

def pray() -> Canvas:
    c = blank().paste(palm(12, 11, 1)).paste(palm(20, 11, -1))
    c.paste(blank().rect(7, 25, 18, 5, SKY).outlined(INK))
    for x0, y0, x1, y1 in ((5, 5, 2, 2), (27, 5, 30, 2)):
        c.line(x0, y0, x1, y1, GOLD_DARK, 1.2)
    return c

def hundred() -> Canvas:
    c = font.write(blank(), "100", 1, 4, RED, 2)
    c.line(2, 22, 29, 20, RED, 2).line(4, 26, 27, 25, RED, 2)
    return c.outlined(RED_DARK)

def star() -> Canvas:
    pts = []
    for i in range(10):
        r = 14 if i % 2 == 0 else 6
        a = math.radians(-90 + i * 36)
        pts.append((16 + r * math.cos(a), 17 + r * math.sin(a)))
    return blank().poly(pts, GOLD).circle(13, 14, 2, "#FFF0A8").outlined(INK)


def sparkles() -> Canvas:
    c = blank()
    for x, y, r in ((13, 14, 10), (25, 6, 5), (25, 25, 4)):
        c.poly([(x, y - r), (x + r * 0.3, y - r * 0.3), (x + r, y), (x + r * 0.3, y + r * 0.3), (x, y + r),
                (x - r * 0.3, y + r * 0.3), (x - r, y), (x - r * 0.3, y - r * 0.3)], YELLOW)
    return c.outlined(GOLD_DARK)


def rose() -> Canvas:
    c = blank().line(16, 14, 17, 30, GREEN, 2).ellipse(21, 22, 4, 2, GREEN)
    c.circle(16, 10, 8, RED).ring(16, 10, 3, 4.2, RED_DARK).ring(15, 9, 6, 7, RED_DARK).circle(16, 10, 1.5, RED_DARK)
    return c.outlined(INK)


def octopus() -> Canvas:
    c = blank().circle(16, 12, 10, LAVENDER).rect(6, 12, 20, 8, LAVENDER)
    for x in (7, 12, 17, 22):
        c.rect(x, 19, 4, 8, LAVENDER)
    c = c.outlined(INK)
    for x in (11, 16, 21):
        c.rect(x, 21, 1, 6, INK)
    c.rect(11, 11, 2, 3, INK).rect(19, 11, 2, 3, INK).set(11, 11, WHITE).set(19, 11, WHITE)
    return c.rect(8, 15, 3, 1, PINK).rect(21, 15, 3, 1, PINK).rect(15, 16, 2, 1, INK)


# id: (draw, label (en), labelCn, aliases)
REACTIONS = {
    "smile": (smile, "Smile", "微笑", ["slight_smile"]),
    "laugh": (laugh, "Laugh", "大笑", ["grin", "haha"]),
    "joy": (joy, "Tears of joy", "笑哭", ["lol"]),
    "love": (love, "Heart eyes", "喜欢", ["heart_eyes"]),
    "heart": (heart, "Heart", "爱心", ["red_heart"]),
    "thumbs_up": (thumbs_up, "Thumbs up", "点赞", ["like", "+1"]),
    "clap": (clap, "Clap", "鼓掌", ["applause"]),
    "fire": (fire, "Fire", "火", ["lit"]),
    "party": (party, "Party", "庆祝", ["tada"]),
    "cry": (cry, "Cry", "大哭", ["sob"]),
    "wow": (wow, "Wow", "惊讶", ["surprised"]),
    "angry": (angry, "Angry", "生气", ["mad"]),
    "thinking": (thinking, "Thinking", "思考", ["hmm"]),
    "cool": (cool, "Cool", "酷", ["sunglasses"]),
    "kiss": (kiss, "Kiss", "亲亲", ["mwah"]),
    "blush": (blush, "Blush", "害羞", ["shy"]),
    "sleepy": (sleepy, "Sleepy", "困", ["zzz"]),
    "ok": (ok, "OK", "好的", ["ok_hand"]),
    "pray": (pray, "Please", "拜托", ["thanks"]),
    "hundred": (hundred, "100", "一百分", ["perfect"]),
    "star": (star, "Star", "星星", []),
    "sparkles": (sparkles, "Sparkles", "闪闪", ["shine"]),
    "rose": (rose, "Rose", "玫瑰", ["flower"]),
    "octopus": (octopus, "Octopus", "小章鱼", ["octo"]),
}


def items() -> list[Item]:
    return [still(DEV, f"reactions/{rid}.png", draw(), SCALE, "reactions", rid, reaction=rid)
            for rid, (draw, *_rest) in REACTIONS.items()]


def catalogue() -> str:
    """The stand-in's reaction types; "file" is the picture beside this file (its URL is the stand-in's to make).
    Written the way Prettier prints JSON: one key a line, short lists on one line."""
    entries = []
    for rid, (_, label, label_cn, aliases) in REACTIONS.items():
        fields = {"id": rid, "renderType": "image", "file": f"{rid}.png", "label": label, "labelUs": label,
                  "labelCn": label_cn}
        lines = [f"      {json.dumps(k)}: {json.dumps(v, ensure_ascii=False)}," for k, v in fields.items()]
        lines.append(f"      \"aliases\": [{', '.join(json.dumps(a) for a in aliases)}]")
        entries.append("    {\n" + "\n".join(lines) + "\n    }")
    return '{\n  "types": [\n' + ",\n".join(entries) + "\n  ]\n}\n"
