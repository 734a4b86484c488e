"""Dish stills, rice and noodle dishes (the first twelve of the food draw)."""

from __future__ import annotations

from ..lib.canvas import Canvas
from ..lib.palette import (
    BROWN, BROWN_DARK, BROWN_LIGHT, GREEN, GREEN_DARK, INK, LEAF, ORANGE, RED, WHITE, YELLOW,
)
from .food_kit import (
    CHILI_SOUP, NOODLE, SOY, SOY_DARK, blank, in_bowl, mound, noodles, plate, scallion, soup, steam,
)

EGG_WHITE = "#FFFDF6"
YOLK = "#FFB21E"


def fried_egg(c: Canvas, x: float, y: float, k: float = 1.0) -> None:
    egg = blank()
    for dx, dy, r in ((-3, 1, 6), (3, -1, 6), (2, 3, 5), (-2, -3, 5)):
        egg.ellipse(x + dx * k, y + dy * k, r * k, r * k * 0.6, EGG_WHITE)
    egg.ellipse(x, y - 0.5, 3.5 * k, 2.6 * k, YOLK).rect(x - 2 * k, y - 2 * k, 1.5, 1, "#FFE08A")
    c.paste(egg.outlined(INK))


def egg_rice() -> Canvas:
    food = blank()
    mound(food, 24, 20, 19, 7)
    fried_egg(food, 24, 14, 1.2)
    scallion(food, [(10, 17), (36, 16), (14, 21)])
    return in_bowl(food)


def curry_rice() -> Canvas:
    c = plate()
    curry = blank().ellipse(30, 32, 15, 8, "#D98A1E").ellipse(30, 31, 13, 6, "#E8A02E")
    for x, y, colour in ((24, 30, ORANGE), (33, 34, YELLOW), (36, 29, ORANGE), (28, 35, YELLOW), (31, 28, BROWN)):
        curry.rect(x, y, 3, 3, colour)
    c.paste(curry.outlined(BROWN_DARK))
    rice = blank()
    mound(rice, 15, 28, 10, 7)
    c.paste(rice.outlined(INK))
    return c


def braised_egg(c: Canvas, x: float, y: float) -> None:
    c.paste(blank().ellipse(x, y, 5, 3.5, "#B8753A").ellipse(x, y - 0.5, 2.6, 1.8, YOLK).outlined(INK))


def pork_rice() -> Canvas:
    food = blank()
    mound(food, 24, 20, 19, 7)
    pork = blank().ellipse(20, 15, 12, 5, SOY).ellipse(20, 14, 10, 3.5, "#A85E2C")
    for x, y in ((14, 14), (18, 12), (24, 14), (21, 17), (26, 12)):
        pork.rect(x, y, 2, 2, SOY_DARK)
    food.paste(pork.outlined(SOY_DARK))
    braised_egg(food, 34, 16)
    food.rect(8, 18, 5, 2, GREEN_DARK).rect(9, 20, 4, 1, LEAF)
    return in_bowl(food)


def braised_chicken_rice() -> Canvas:
    pot = blank().ellipse(20, 30, 17, 12, "#6B4A3A").ellipse(20, 24, 17, 6, "#4A3024")
    stew = blank().ellipse(20, 24, 15, 5, SOY)
    for x, y, colour in ((13, 23, "#C98A52"), (20, 22, "#C98A52"), (25, 25, "#E8C070"), (16, 26, GREEN),
                         (27, 22, "#C98A52"), (10, 25, "#E8C070")):
        stew.ellipse(x, y, 2.8, 1.8, colour)
    pot.paste(stew)
    pot.rect(2, 20, 4, 3, "#6B4A3A").rect(34, 20, 4, 3, "#6B4A3A")
    c = pot.outlined(INK)
    rice = blank()
    mound(rice, 38, 30, 7, 4)
    rice.ellipse(38, 36, 8, 6, "#3B86FF").rect(30, 26, 16, 5, None)
    mound(rice, 38, 31, 7, 3.5)
    return c.paste(rice.outlined(INK))


def teriyaki_rice() -> Canvas:
    food = blank()
    mound(food, 24, 20, 19, 7)
    chicken = blank()
    for i in range(5):
        x = 12 + i * 5
        chicken.ellipse(x, 15 + (i % 2), 3, 4, "#A8561E").rect(x - 1, 13 + (i % 2), 2, 1, "#E8A060")
    food.paste(chicken.outlined(SOY_DARK))
    for x, y in ((13, 12), (19, 17), (25, 12), (31, 16), (36, 13)):
        food.set(x, y, WHITE)
    food.paste(blank().circle(38, 19, 3, GREEN).circle(37, 18, 1.5, LEAF).outlined(INK))
    return in_bowl(food)


def beef_rice() -> Canvas:
    food = blank()
    mound(food, 24, 20, 19, 7)
    beef = blank()
    for x, y in ((15, 15), (22, 13), (29, 15), (19, 18), (27, 18), (34, 17)):
        beef.ellipse(x, y, 5, 2.2, "#8E4A2A").rect(x - 3, y, 6, 1, "#B8704A")
    food.paste(beef.outlined(SOY_DARK))
    for x, y in ((17, 16), (25, 15), (31, 18)):
        food.ring(x, y, 1, 2, "#F6E8C8")
    food.paste(blank().ellipse(37, 13, 3, 2, "#F26B7A").outlined(INK))
    return in_bowl(food)


def beef_noodles() -> Canvas:
    food = soup("#B86A3A")
    noodles(food, 4, 44, 12, 25, NOODLE)
    for x, y in ((14, 17), (26, 16), (33, 19)):
        food.paste(blank().rect(x, y, 6, 4, "#7A3E1E").rect(x, y, 6, 1, "#A85E2C").outlined(SOY_DARK))
    food.paste(blank().ellipse(10, 19, 4, 2.5, GREEN).ellipse(10, 19, 1.5, 1, "#D8F0B0").outlined(INK))
    scallion(food, [(21, 19), (31, 15), (37, 20)])
    c = in_bowl(food, RED)
    steam(c, [16, 24, 32])
    return c


def zhajiang_noodles() -> Canvas:
    food = blank()
    noodles(food, 4, 44, 12, 25, NOODLE)
    sauce = blank().ellipse(22, 16, 9, 4, "#5A2E14").ellipse(21, 15, 6, 2.5, "#7A4220")
    for x, y in ((18, 15), (24, 14), (21, 17)):
        sauce.rect(x, y, 2, 1, "#A86A3A")
    food.paste(sauce.outlined(INK))
    for i in range(5):
        food.paste(blank().rect(31 + i * 2, 12 + i, 1, 6, GREEN).rect(31 + i * 2, 12 + i, 1, 1, "#C8F0A0"))
    return in_bowl(food, "#2F3A78")


def tomato_egg_noodles() -> Canvas:
    food = soup("#F0A070")
    noodles(food, 6, 42, 14, 21, NOODLE)
    for x, y in ((14, 15), (28, 17), (34, 14)):
        food.paste(blank().ellipse(x, y, 3.5, 2.5, RED).rect(x - 1, y - 1, 2, 1, "#FF8A7A").outlined(INK))
    for x, y in ((20, 17), (24, 14), (38, 19), (10, 19)):
        food.paste(blank().ellipse(x, y, 3, 2, YELLOW).set(int(x), int(y), "#FFF0A0").outlined(INK))
    scallion(food, [(18, 13), (31, 20)])
    return in_bowl(food)


def chongqing_noodles() -> Canvas:
    food = soup(CHILI_SOUP)
    noodles(food, 4, 44, 12, 25, "#F8E4B0")
    for x, y in ((10, 16), (14, 18), (33, 16), (36, 19), (30, 20)):
        food.ellipse(x, y, 1.3, 1, BROWN_LIGHT)
    food.paste(blank().ellipse(23, 16, 5, 2.5, GREEN_DARK).ellipse(22, 15, 3, 1.2, LEAF).outlined(INK))
    scallion(food, [(17, 19), (28, 15), (39, 15), (12, 21)])
    for x, y in ((5, 17), (42, 18)):
        food.rect(x, y, 2, 1, "#FF9A5A")
    c = in_bowl(food, RED)
    steam(c, [18, 28])
    return c


def luosifen() -> Canvas:
    food = soup("#D8482A")
    noodles(food, 4, 44, 12, 25, WHITE, "#EDE4D8", 1.4)
    for x, y in ((12, 15), (30, 19), (36, 15)):
        food.paste(blank().ellipse(x, y, 3.5, 2, "#F2B640").ring(x, y, 0.5, 1.2, "#C98A1E").outlined(INK))
    for x in (19, 21, 23):
        food.rect(x, 14, 1, 5, "#F4E4B0")
    for x, y in ((16, 20), (26, 16), (34, 21)):
        food.ellipse(x, y, 1.3, 1, BROWN_LIGHT)
    food.paste(blank().ellipse(40, 19, 3, 2, GREEN).outlined(INK))
    c = in_bowl(food, "#2F3A78")
    for x in (12, 24, 36):  # its famous smell
        c.polyline([(x, 10), (x + 2, 7), (x, 4), (x + 2, 1)], "#8CC84B", 1.3)
    return c


def chow_fun() -> Canvas:
    c = plate(cy=31)
    noodle = blank()
    for i, (x, y) in enumerate(((10, 28), (16, 25), (22, 30), (28, 26), (34, 30), (14, 33), (26, 34), (36, 26))):
        noodle.paste(blank().polyline([(x - 4, y), (x, y - 1.5), (x + 5, y + 1)], "#9A5A2A" if i % 2 else "#B8743A",
                                      3.2).outlined(SOY_DARK))
    for x, y in ((12, 30), (20, 27), (30, 33), (35, 28)):
        noodle.line(x, y, x + 3, y - 2, "#F8F0D8")
    for x, y in ((18, 31), (31, 28)):
        noodle.rect(x, y, 3, 2, "#6A3014")
    scallion(noodle, [(24, 27), (15, 28), (33, 32)])
    return c.paste(noodle)


DISHES_A = {
    "today-egg-rice": egg_rice,
    "today-curry-rice": curry_rice,
    "today-pork-rice": pork_rice,
    "today-braised-chicken-rice": braised_chicken_rice,
    "today-teriyaki-rice": teriyaki_rice,
    "today-beef-rice": beef_rice,
    "today-beef-noodles": beef_noodles,
    "today-zhajiang-noodles": zhajiang_noodles,
    "today-tomato-egg-noodles": tomato_egg_noodles,
    "today-chongqing-noodles": chongqing_noodles,
    "today-luosifen": luosifen,
    "today-chow-fun": chow_fun,
}
