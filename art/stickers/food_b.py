"""Dish stills, dumplings, street food, pots and the rest (the last twelve of the food draw)."""

from __future__ import annotations

from ..lib.canvas import Canvas
from ..lib.palette import (
    BROWN, BROWN_DARK, BROWN_LIGHT, GREEN, GREEN_DARK, GREY, GREY_DARK, GREY_LIGHT, INK, LEAF, ORANGE, RED,
    RED_DARK, SAND, TAN, WHITE, YELLOW,
)
from .food_kit import BROTH, CHILI_SOUP, blank, in_bowl, plate, scallion, soup, steam

WRAPPER = "#FFF8E8"
WRAPPER_SHADE = "#E8DCC0"


def dumpling(c: Canvas, x: float, y: float) -> None:
    d = blank().ellipse(x, y + 1, 6, 3.5, WRAPPER).ellipse(x, y - 1, 5, 3, WRAPPER)
    for dx in (-3, -1, 1, 3):
        d.line(x + dx, y - 3, x + dx * 0.8, y - 1, WRAPPER_SHADE)
    d.rect(x - 5, y + 3, 10, 1, "#F0D8A8")
    c.paste(d.outlined(INK))


def dumplings() -> Canvas:
    c = plate(cy=31)
    for x, y in ((14, 27), (26, 25), (36, 29), (20, 34), (31, 35)):
        dumpling(c, x, y)
    c.paste(blank().ellipse(40, 40, 6, 3, WHITE).ellipse(40, 40, 4.5, 2, "#5A2E14").outlined(INK))
    return c


def xiaolongbao() -> Canvas:
    c = blank().ellipse(24, 36, 21, 8, "#D9B070").rect(3, 28, 42, 8, "#D9B070").ellipse(24, 28, 21, 7, "#C89A58")
    c.rect(3, 32, 42, 1, "#A87A38").ellipse(24, 28, 19, 6, "#E8E0C8")
    c = c.outlined(INK)
    for x, y in ((14, 24), (24, 22), (34, 24), (19, 29), (29, 29)):
        bun = blank().ellipse(x, y, 5.5, 4, WHITE).circle(x, y - 3.5, 1.6, WHITE)
        for dx in (-3, -1.5, 0, 1.5, 3):
            bun.line(x + dx * 0.9, y - 3, x + dx, y - 0.5, "#E0D8C8")
        c.paste(bun.outlined(INK))
    steam(c, [16, 24, 32], 0)
    return c


def wontons() -> Canvas:
    food = soup(BROTH)
    for x, y in ((14, 16), (24, 14), (33, 17), (20, 20), (30, 21)):
        w = blank().ellipse(x, y, 4.5, 2.8, WHITE).ellipse(x + 2, y - 2, 2.5, 1.5, WHITE)
        w.line(x - 3, y, x + 1, y - 1, "#E8E0D4")
        food.paste(w.outlined(GREY))
    scallion(food, [(11, 20), (27, 17), (37, 14), (18, 13)])
    food.rect(38, 19, 4, 1, "#6A8C3A")
    c = in_bowl(food, "#3DB8B0")
    c.paste(blank().ellipse(41, 10, 4, 2.5, WHITE).line(38, 11, 30, 17, WHITE, 2).outlined(INK))
    return c


def jianbing() -> Canvas:
    """The folded crepe: egg on the outside, a crisp cracker and lettuce sticking out, half in a paper wrap."""
    c = blank().ellipse(24, 22, 20, 16, "#F4D88A").rect(0, 22, 48, 26, None).rect(4, 22, 40, 14, "#F4D88A")
    for x, y in ((12, 14), (20, 10), (30, 12), (36, 18), (16, 20), (26, 18), (10, 26), (34, 28)):
        c.ellipse(x, y, 2.5, 1.5, "#FFD84A")
    for x, y in ((15, 12), (24, 14), (33, 15), (12, 21), (29, 23), (20, 27)):
        c.rect(x, y, 2, 1, GREEN).set(x + 2, y, LEAF)
    for x, y in ((18, 17), (27, 9), (38, 24)):
        c.set(x, y, "#B8702A")
    c = c.outlined(INK)
    top = blank().poly([(14, 8), (24, 3), (34, 7), (30, 10), (18, 11)], "#E8C070").line(17, 8, 30, 6, "#C89A48")
    top.ellipse(37, 9, 5, 3, LEAF)
    c = top.outlined(INK).paste(c)
    wrap = blank().poly([(2, 30), (46, 28), (44, 46), (4, 46)], WHITE).rect(8, 36, 32, 3, RED)
    return c.paste(wrap.outlined(INK))


def roujiamo() -> Canvas:
    c = blank().ellipse(24, 30, 20, 12, "#E8C88A").ellipse(24, 30, 18, 10, "#F2DCA8")
    for r in (5, 10, 15):
        c.ellipse(24, 30, r, r * 0.55, None).ring(24, 30, r - 0.5, r, "#D4A860")
    c = c.outlined(INK)
    top = blank().ellipse(24, 22, 20, 10, "#E8C070").ring(24, 22, 5, 6, "#C89A48").ring(24, 22, 11, 12, "#C89A48")
    top.rect(0, 22, 48, 14, None)
    c.paste(top.outlined(INK))
    meat = blank().ellipse(24, 25, 18, 4, "#8E4A22")
    for x, y, colour in ((12, 24, "#B8703A"), (18, 26, GREEN), (26, 24, "#5E2F12"), (32, 26, "#B8703A"),
                         (36, 24, GREEN_DARK)):
        meat.rect(x, y, 3, 2, colour)
    return c.paste(meat.outlined(INK))


def liangpi() -> Canvas:
    c = plate(cy=30)
    food = blank().ellipse(24, 29, 16, 8, "#F4ECD8")
    for y in (25, 28, 31, 34):
        food.line(11, y, 37, y - 2, "#E8D8B8", 2)
    food.ellipse(20, 29, 8, 4, "#E8502E").ellipse(20, 29, 6, 2.5, "#F07A4A")
    for x, y in ((28, 26), (31, 31), (26, 33)):
        food.rect(x, y, 4, 3, "#D8A860").set(x + 1, y + 1, "#B8883A")
    for i in range(5):
        food.rect(12 + i * 2, 31 + (i % 2), 1, 4, GREEN)
    c.paste(food.outlined(INK))
    scallion(c, [(22, 27), (17, 31)])
    return c


def hotpot() -> Canvas:
    c = blank().ellipse(24, 30, 21, 13, GREY).ellipse(24, 27, 20, 11, GREY_DARK)
    c.rect(0, 25, 4, 4, GREY).rect(44, 25, 4, 4, GREY)
    soup = blank().ellipse(24, 27, 18, 9.5, CHILI_SOUP)
    soup.paste(blank().ellipse(24, 27, 18, 9.5, BROTH).rect(0, 0, 24, 48, None))
    soup.line(24, 18, 24, 36, GREY_LIGHT, 1.5)
    for x, y in ((12, 24), (16, 30), (10, 28)):
        soup.rect(x, y, 2, 1, RED_DARK).set(x + 2, y, YELLOW)
    for x, y in ((30, 23), (35, 29)):
        soup.ellipse(x, y, 2.5, 1.6, "#F4E0C0")
    c.paste(soup)
    c = c.outlined(INK)
    c.paste(blank().ellipse(14, 34, 5, 2, "#E88A8A").line(10, 34, 18, 34, WHITE).outlined(INK))
    c.paste(blank().ellipse(34, 34, 4, 2.5, GREEN).outlined(INK))
    c.paste(blank().circle(30, 31, 2, BROWN_LIGHT).rect(29, 32, 2, 2, TAN).outlined(INK))
    steam(c, [12, 22, 34], 0)
    return c


def malatang() -> Canvas:
    food = soup("#D8502A")
    for x, y, kind in ((12, 16, "ball"), (20, 19, "tofu"), (28, 15, "ball"), (35, 19, "greens"), (24, 21, "sausage"),
                       (15, 21, "greens")):
        item = blank()
        if kind == "ball":
            item.circle(x, y, 2.8, WHITE)
        elif kind == "tofu":
            item.rect(x - 2.5, y - 2, 5, 4, "#F2C860")
        elif kind == "greens":
            item.ellipse(x, y, 4, 2, GREEN).line(x - 2, y, x + 2, y, GREEN_DARK)
        else:
            item.ellipse(x, y, 4, 1.8, "#C0404A")
        food.paste(item.outlined(INK))
    c = in_bowl(food, RED)
    for x0, x1 in ((14, 8), (30, 36), (22, 20)):
        c.paste(blank().line(x0, 14, x1, 1, SAND, 1.4).outlined(BROWN))
    return c


def grilled_fish() -> Canvas:
    c = blank().rect(2, 14, 44, 26, GREY_DARK).rect(4, 16, 40, 22, "#C8462A")
    c = c.outlined(INK)
    fish = blank().ellipse(24, 27, 15, 6, "#C8803A").poly([(38, 27), (45, 21), (45, 33)], "#B8703A")
    fish.ellipse(12, 27, 4, 4.5, "#B86A30").set(10, 25, WHITE).set(10, 26, INK)
    for x in (17, 22, 27, 32):
        fish.line(x, 23, x - 2, 31, BROWN_DARK)
    c.paste(fish.outlined(INK))
    for x, y in ((16, 20), (30, 34), (40, 18), (8, 34)):
        c.paste(blank().ellipse(x, y, 2.5, 1, RED).set(int(x) + 2, int(y), GREEN).outlined(INK))
    scallion(c, [(20, 26), (26, 29), (14, 30), (33, 25)])
    return c


def burger() -> Canvas:
    c = blank().ellipse(24, 16, 18, 10, "#E8A24A").rect(6, 16, 36, 5, "#E8A24A")
    for x, y in ((16, 11), (24, 9), (31, 12), (20, 14), (28, 15)):
        c.rect(x, y, 2, 1, "#FFF0C8")
    c.poly([(5, 21), (43, 21), (40, 25), (8, 25)], LEAF).rect(6, 24, 36, 3, YELLOW).poly([(36, 26), (42, 26), (40, 30)],
                                                                                        YELLOW)
    c.rect(6, 27, 36, 5, BROWN_DARK).rect(6, 28, 36, 1, BROWN).rect(6, 32, 36, 3, RED)
    c.ellipse(24, 37, 18, 4, "#E8A24A").rect(6, 34, 36, 3, "#E8A24A")
    return c.outlined(INK)


def pizza() -> Canvas:
    c = blank().circle(24, 25, 21, "#E8B060").circle(24, 25, 18, "#F2C84A")
    c = c.outlined(INK)
    for x, y in ((16, 17), (30, 14), (33, 28), (18, 31), (26, 36), (11, 25), (25, 24)):
        c.paste(blank().circle(x, y, 2.8, RED).set(int(x) - 1, int(y) - 1, "#FF8A7A").outlined(RED_DARK))
    for x, y in ((22, 17), (35, 21), (14, 36), (30, 32)):
        c.rect(x, y, 2, 1, GREEN_DARK)
    for x0, y0, x1, y1 in ((24, 4, 24, 46), (4, 25, 44, 25)):
        c.line(x0, y0, x1, y1, "#C8903A")
    return c


def sushi() -> Canvas:
    c = blank().rect(2, 30, 44, 10, "#D9A868").rect(2, 30, 44, 2, "#E8C08A").rect(6, 40, 4, 3, "#B8884A")
    c.rect(38, 40, 4, 3, "#B8884A")
    c = c.outlined(INK)
    for x, fish, stripe in ((12, "#FF9A6A", "#FFD0B0"), (26, "#E8404A", "#FF8A8A")):
        n = blank().ellipse(x, 27, 6, 3, WHITE).ellipse(x, 23, 7, 3, fish)
        for dx in (-3, 0, 3):
            n.line(x + dx - 1, 21, x + dx + 1, 25, stripe)
        c.paste(n.outlined(INK))
    maki = blank().rect(34, 18, 9, 11, "#2A3A2A").ellipse(38.5, 18, 4.5, 2.5, WHITE).ellipse(38.5, 18, 2, 1.2, ORANGE)
    c.paste(maki.outlined(INK))
    c.paste(blank().ellipse(8, 35, 3, 1.5, "#7AC85A").outlined(INK))
    return c


DISHES_B = {
    "today-dumplings": dumplings,
    "today-xiaolongbao": xiaolongbao,
    "today-wontons": wontons,
    "today-jianbing": jianbing,
    "today-roujiamo": roujiamo,
    "today-liangpi": liangpi,
    "today-hotpot": hotpot,
    "today-malatang": malatang,
    "today-grilled-fish": grilled_fish,
    "today-burger": burger,
    "today-pizza": pizza,
    "today-sushi": sushi,
}
