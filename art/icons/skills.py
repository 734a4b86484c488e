"""The eleven plan-skill icons (32 x 32 units, 128 x 128 pixels)."""

from __future__ import annotations

from ..lib import tsmodule as T
from ..lib.canvas import Canvas
from ..lib.item import APP, Item, still
from ..lib.palette import (
    BLACK, BLUE, BLUE_DARK, BROWN, BROWN_LIGHT, CREAM, GOLD, GREEN, GREY, GREY_LIGHT, INK, LAVENDER_DARK, PINK,
    RED, RED_DARK, SKIN, SKIN_DARK, SKY, TAN, VIOLET_DARK, WHITE, YELLOW,
)

S = 32
SCALE = 4


def reminder() -> Canvas:  # alarm clock
    c = Canvas(S, S).circle(8, 7, 4, RED).circle(24, 7, 4, RED)
    c.line(8, 27, 6, 29, INK, 2).line(23, 27, 25, 29, INK, 2)
    c.circle(16, 17, 11, RED).circle(16, 17, 8.5, WHITE).rect(15, 4, 2, 3, GOLD)
    c = c.outlined(INK)
    c.line(15.5, 16, 15.5, 11, INK, 1.6).line(15.5, 16, 19, 18, INK, 1.6)
    for x, y in ((15, 9), (15, 23), (9, 16), (22, 16)):
        c.set(x, y, GREY)
    return c


def notebook() -> Canvas:
    c = Canvas(S, S).rect(7, 4, 19, 25, BLUE).rect(10, 4, 16, 25, "#5A9BFF").rect(13, 9, 10, 5, WHITE)
    c.rect(14, 11, 8, 1, GREY)
    c = c.outlined(INK)
    for y in range(7, 28, 4):
        c.rect(5, y, 4, 2, GREY_LIGHT).rect(5, y + 1, 4, 1, GREY)
    return c


def photos() -> Canvas:
    c = Canvas(S, S).poly([(4, 9), (20, 5), (23, 21), (7, 25)], GREY_LIGHT).outlined(INK)
    p = Canvas(S, S).rect(10, 9, 19, 21, WHITE).rect(12, 11, 15, 13, SKY)
    p.poly([(12, 24), (17, 16), (21, 21), (23, 18), (27, 24)], GREEN).circle(23, 14, 2, YELLOW)
    return c.paste(p.outlined(INK))


def draw() -> Canvas:  # artist's palette and a pencil
    c = Canvas(S, S).ellipse(14, 18, 12, 10, TAN).circle(18, 23, 2.5, None)
    for x, y, colour in ((8, 15, RED), (12, 11, YELLOW), (18, 11, BLUE), (9, 21, GREEN)):
        c.circle(x, y, 2, colour)
    c = c.outlined(INK)
    pencil = Canvas(S, S).line(28, 4, 18, 20, YELLOW, 4).poly([(16.5, 19), (20.5, 21.5), (16, 25)], TAN)
    pencil.rect(15, 23, 2, 2, BLACK).line(29, 3, 27.5, 5.5, PINK, 4)
    return c.paste(pencil.outlined(INK))


def gomoku() -> Canvas:
    c = Canvas(S, S).rect(3, 3, 26, 26, "#E6B86A").outlined(INK)
    for i in range(6, 28, 5):
        c.rect(i, 4, 1, 24, BROWN).rect(4, i, 24, 1, BROWN)
    for x, y, colour in ((6, 6, BLACK), (11, 11, BLACK), (16, 16, BLACK), (21, 11, WHITE), (16, 21, WHITE),
                         (21, 21, BLACK), (11, 21, WHITE)):
        c.circle(x + 0.5, y + 0.5, 2.3, colour)
        c.set(x - 1, y - 1, GREY if colour == BLACK else WHITE)
    return c


def oyster() -> Canvas:
    c = Canvas(S, S).ellipse(16, 10, 13, 7, GREY).ellipse(16, 21, 14, 8, "#C9C2DA").ellipse(16, 19, 11, 5, PINK)
    for x in (8, 13, 19, 24):
        c.line(16, 4, x, 13, GREY_LIGHT)
    c = c.outlined(INK)
    c.circle(16, 18, 4, WHITE).circle(15, 17, 1.4, CREAM)
    return c


def tarot() -> Canvas:
    c = Canvas(S, S).rect(7, 2, 18, 28, VIOLET_DARK).rect(9, 4, 14, 24, LAVENDER_DARK)
    c.rect(9, 4, 14, 1, GOLD).rect(9, 27, 14, 1, GOLD).rect(9, 4, 1, 24, GOLD).rect(22, 4, 1, 24, GOLD)
    c.sprite(["....y....", "...yyy...", "yyyyyyyyy", ".yyyyyyy.", "..yyyyy..", ".yyy.yyy.", ".y.....y."],
             {"y": GOLD}, 12, 8)
    c.circle(16, 22, 3, CREAM).circle(17.5, 21, 2.5, LAVENDER_DARK)
    return c.outlined(INK)


def qian() -> Canvas:  # fortune sticks in their cup
    c = Canvas(S, S)
    for x, top, colour in ((11, 6, TAN), (14, 3, RED), (17, 7, TAN), (20, 5, TAN), (13, 8, TAN), (19, 9, TAN)):
        c.rect(x, top, 2, 16, colour)
    c.rect(14, 3, 2, 3, RED_DARK)
    c.poly([(7, 14), (25, 14), (23, 29), (9, 29)], RED).rect(7, 14, 18, 2, GOLD).rect(9, 27, 14, 2, GOLD)
    c.sprite(["gg.gg", ".ggg.", "gg.gg"], {"g": GOLD}, 14, 19)
    return c.outlined(INK)


def dice() -> Canvas:
    c = Canvas(S, S).poly([(4, 10), (16, 4), (28, 10), (16, 16)], WHITE)
    c.poly([(4, 10), (16, 16), (16, 29), (4, 23)], GREY_LIGHT).poly([(16, 16), (28, 10), (28, 23), (16, 29)], "#C9C4D6")
    c = c.outlined(INK)
    c.line(16, 16, 16, 28, INK).line(4, 10, 15, 16, INK).line(17, 16, 28, 10, INK)
    c.ellipse(16, 10, 2.5, 1.3, RED)
    for x, y in ((8, 15), (12, 22)):
        c.ellipse(x, y, 1.2, 1.4, INK)
    for x, y in ((20, 15), (24, 13), (20, 24), (24, 21), (22, 19)):
        c.ellipse(x, y, 1.2, 1.4, INK)
    return c


def rps() -> Canvas:  # a hand making the scissors sign
    c = Canvas(S, S).line(11, 14, 7, 3, SKIN, 4).line(17, 14, 20, 3, SKIN, 4)
    c.ellipse(15, 21, 8, 8, SKIN).rect(8, 21, 15, 8, SKIN).line(8, 19, 4, 15, SKIN, 4)
    c = c.outlined(INK)
    c.line(13, 18, 21, 18, SKIN_DARK).line(13, 22, 21, 22, SKIN_DARK).rect(9, 29, 13, 1, SKIN_DARK)
    return c


def food() -> Canvas:  # a bowl of rice with chopsticks resting in it
    bowl = Canvas(S, S).ellipse(16, 18, 13, 10, BLUE).rect(2, 8, 28, 10, None).rect(10, 26, 12, 3, BLUE_DARK)
    bowl.rect(3, 18, 26, 2, WHITE)
    for x in (7, 13, 19, 25):
        bowl.set(x, 21, WHITE)
    rice = Canvas(S, S).ellipse(16, 17, 13, 6, WHITE).rect(2, 17, 28, 8, None)
    for x, y in ((10, 14), (15, 12), (21, 14)):
        rice.rect(x, y, 2, 1, GREY_LIGHT)
    sticks = Canvas(S, S).line(9, 2, 20, 14, BROWN_LIGHT, 2).line(14, 1, 24, 13, BROWN_LIGHT, 2)
    return rice.outlined(INK).paste(bowl.outlined(INK)).paste(sticks.outlined(INK))


SKILLS = {
    "reminder": reminder, "notebook": notebook, "photos": photos, "draw": draw, "gomoku": gomoku,
    "oyster": oyster, "tarot": tarot, "qian": qian, "dice": dice, "rps": rps, "food": food,
}


def items() -> list[Item]:
    return [still(APP, f"skills/{sid}.png", make(), SCALE, "skills", sid, skill=sid) for sid, make in SKILLS.items()]




def modules(items: list[Item]) -> dict[str, str]:
    mine = [i for i in items if i.group == "skills"]
    name = {id(i): T.ident("skill", i.meta["skill"]) for i in mine}
    text = T.HEADER + T.imports((name[id(i)], i.path) for i in mine) + "\n"
    text += f"/** Plan skill id -> its icon, {S * SCALE} x {S * SCALE}. */\nexport const PLAN_SKILL_ICONS = "
    text += T.obj((i.meta["skill"], name[id(i)]) for i in mine) + " as const;\n"
    return {"skills.generated.ts": text}
