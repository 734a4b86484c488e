"""The built-in sticker group "default-3": sixteen memes (500 x 500), each acting out its file name."""

from __future__ import annotations

import math

from ..lib import font
from ..lib.canvas import Canvas
from ..lib.palette import (
    BLACK, BLUE, BROWN, GOLD, GREEN, GREY, GREY_LIGHT, INK, ORANGE, PINK, RED, SKY, STRAWBERRY, WHITE, YELLOW,
)
from ..octo.glasses import glasses
from .meme_kit import BODY, OX, OY, PINK_BODY, arm, blank, caption, octopus, place

HEART = [".rr.rr.", "rrrrrrr", "rrrrrrr", ".rrrrr.", "..rrr..", "...r..."]
SPARK = ["...w...", "...w...", "..www..", "wwwywww", "..www..", "...w...", "...w..."]


def sparkle(c: Canvas, x: int, y: int, colour: str = YELLOW) -> None:
    c.paste(blank().sprite(SPARK, {"w": colour, "y": WHITE}, x - 3, y - 3).outlined(INK))


def heart(c: Canvas, x: int, y: int, k: int = 1, colour: str = STRAWBERRY) -> None:
    c.paste(blank().sprite(HEART, {"r": colour}, x, y, k=k).outlined(INK))


def glowing_with_happiness() -> Canvas:
    c = blank().circle(50, 58, 40, "#FFF6C8").circle(50, 58, 33, "#FFEFA0")
    for a in range(0, 360, 30):
        ca, sa = math.cos(math.radians(a)), math.sin(math.radians(a))
        c.line(50 + 36 * ca, 58 + 36 * sa, 50 + 46 * ca, 58 + 46 * sa, GOLD, 2.5)
    place(c, octopus("up", "up", ("happy", "happy"), "grin", "strong"))
    for x, y in ((14, 20), (86, 24), (10, 70), (90, 72)):
        sparkle(c, x, y)
    return c


def im_outta_here() -> Canvas:
    c = blank()
    for y in (46, 56, 66):
        c.line(4, y, 22, y, GREY_LIGHT, 2)
    for x, y, r in ((16, 88, 5), (8, 84, 4), (24, 92, 3)):
        c.circle(x, y, r, GREY_LIGHT)
    place(c, octopus("out", "out", ("squeeze", "squeeze"), "grin", "soft"), 30, OY)
    c.paste(blank().ellipse(84, 36, 2, 3, SKY).poly([(82, 35), (86, 35), (84, 30)], SKY).outlined(INK))
    return caption(c, "BYE!", 30, 6)


def clown_moment() -> Canvas:
    c = blank()
    place(c, octopus("down", "down", ("happy", "happy"), "grin", "strong"))
    wig = blank()
    for i, (dx, dy) in enumerate(((-18, 20), (-12, 13), (-4, 9), (4, 9), (12, 13), (18, 20), (-20, 28), (20, 28))):
        wig.circle(50 + dx, OY + dy, 6, (RED, ORANGE, YELLOW, GREEN, BLUE, "#B06CF2", RED, BLUE)[i])
    c.paste(wig.outlined(INK))
    c.paste(blank().circle(50.5, OY + 48.5, 3.5, RED).set(49, OY + 46, WHITE).outlined(INK))
    return caption(c, "HONK", 78, 4, YELLOW)


def sending_you_a_kiss() -> Canvas:
    c = blank()
    place(c, octopus("down", "chin", ("dot", "happy"), "kiss", "strong"))
    for x, y, k in ((66, 40, 1), (74, 26, 2), (86, 8, 1)):
        heart(c, x, y, k)
    return caption(c, "MWAH", 28, 6, PINK)


def just_a_little_poke() -> Canvas:
    c = blank()
    place(c, octopus("down", "down", ("half", "half"), "smirk", "soft"), 4, OY)
    c.paste(arm([(48, 74), (64, 70), (80, 64), (86, 60)], BODY, 6))
    for a in (-60, -30, 0, 30, 60):
        ca, sa = math.cos(math.radians(a)), math.sin(math.radians(a))
        c.line(91 + 3 * ca, 59 + 3 * sa, 91 + 8 * ca, 59 + 8 * sa, INK, 1.5)
    return caption(c, "POKE", 70, 30)


def poor_little_me() -> Canvas:
    c = blank()
    place(c, octopus("down", "down", ("tearful", "tearful"), "wobbly", "soft"), OX, OY + 2)
    for x in (36, 63):
        c.rect(x, OY + 49, 2, 4, SKY).rect(x, OY + 53, 2, 2, SKY)
    cloud = blank()
    for dx, dy, r in ((-10, 2, 7), (0, -2, 9), (10, 2, 7)):
        cloud.circle(50 + dx, 10 + dy, r, GREY)
    c.paste(cloud.outlined(INK))
    for x in (40, 48, 56, 62):
        c.line(x, 21, x - 2, 25, SKY, 1.5)
    c.paste(blank().ellipse(50, 97, 24, 2.5, "#BFE8FF").outlined(SKY))
    return c


def roger_that() -> Canvas:
    c = blank()
    body = octopus("down", "down", ("focused", "focused"), "smile", "soft")
    place(c, body)
    c.paste(arm([(64, OY + 34), (72, OY + 24), (68, OY + 14), (60, OY + 13)]))
    return caption(c, "ROGER!", 50, 4)


def yay() -> Canvas:
    c = blank()
    for i, (x, y) in enumerate(((10, 30), (88, 40), (20, 60), (80, 12), (6, 86), (92, 80), (30, 8), (70, 92))):
        c.rect(x, y, 3, 2 if i % 2 else 3, (RED, YELLOW, SKY, GREEN, PINK, ORANGE, BLUE, YELLOW)[i])
    place(c, octopus("up", "up", ("happy", "happy"), "grin", "strong"), OX, OY - 4)
    for x in (36, 50, 64):
        c.line(x, 94, x, 98, GREY_LIGHT, 1.5)
    return caption(c, "YAY!", 50, 4, YELLOW)


def umm() -> Canvas:
    c = blank()
    place(c, octopus("down", "down", ("dot", "dot"), "wobbly", "none"))
    c.paste(blank().ellipse(76, OY + 22, 3, 4.5, SKY).poly([(73, OY + 21), (79, OY + 21), (76, OY + 13)], SKY)
            .outlined(INK))
    bubble = blank().ellipse(26, 14, 22, 10, WHITE).poly([(30, 22), (40, 22), (44, 30)], WHITE)
    c.paste(bubble.outlined(INK))
    return font.centred(c, "UMM...", 26, 11, INK)


def hmm_let_me_think() -> Canvas:
    c = blank()
    place(c, octopus("down", "chin", ("focused", "focused"), "flat", "none"))
    thought = blank().ellipse(78, 14, 14, 11, WHITE).circle(66, 30, 3, WHITE).circle(62, 36, 2, WHITE)
    c.paste(thought.outlined(INK))
    return caption(c, "?", 78, 6, BLUE)


def wow() -> Canvas:
    c = blank()
    place(c, octopus("out", "out", ("star", "star"), "o", "soft"))
    for x, y in ((10, 40), (90, 44), (16, 88), (86, 90)):
        sparkle(c, x, y)
    return caption(c, "WOW!", 50, 6, YELLOW)


def lazing_around_on_my_phone() -> Canvas:
    c = blank()
    place(c, octopus("hold", "down", ("half", "half"), "flat", "soft"), OX, OY - 6)
    bag = blank().ellipse(50, 93, 46, 9, ORANGE).ellipse(34, 90, 10, 2.5, "#FFC080")
    c.paste(bag.outlined(INK))
    phone = blank().rect(68, 46, 9, 15, BLACK).rect(69, 48, 7, 10, SKY).rect(70, 49, 3, 2, WHITE)
    phone.rect(70, 52, 5, 1, WHITE).rect(70, 54, 4, 1, WHITE)
    c.paste(phone.outlined(INK))
    c.sprite(["zzz", "..z", ".z.", "zzz"], {"z": INK}, 14, 14, k=2)
    return c


def oops_my_brain_just_crashed() -> Canvas:
    c = blank()
    place(c, octopus("down", "down", ("spiral", "spiral"), "wobbly", "none"))
    smoke = blank()
    for x, y, r in ((40, 24, 5), (48, 18, 6), (56, 22, 5), (44, 12, 4)):
        smoke.circle(x, y, r, GREY_LIGHT)
    c.paste(smoke.outlined(GREY))
    win = blank().rect(60, 2, 38, 26, WHITE).rect(60, 2, 38, 6, BLUE).rect(91, 3, 5, 4, RED)
    win.line(92, 3, 95, 6, WHITE).line(95, 3, 92, 6, WHITE)
    c.paste(win.outlined(INK))
    return font.centred(c, "ERROR", 79, 14, RED)


def serious_mode() -> Canvas:
    c = blank()
    body = octopus("down", "down", ("focused", "focused"), "flat", "none")
    body.paste(glasses("e08"))
    place(c, body)
    return caption(c, "SERIOUS", 50, 4)


def milk_tea_keeps_me_alive() -> Canvas:
    c = blank()
    place(c, octopus("hold", "down", ("happy", "happy"), "smile", "strong"))
    cup = blank().poly([(64, 58), (82, 58), (79, 84), (67, 84)], "#E8CFA8").rect(63, 55, 20, 4, WHITE)
    for x, y in ((69, 79), (73, 81), (77, 78), (71, 75), (75, 76)):
        cup.circle(x, y, 1.4, BROWN)
    cup.rect(66, 62, 14, 1, "#D4B48A")
    c.paste(cup.outlined(INK))
    c.paste(blank().polyline([(74, 55), (70, 44), (56, 42)], STRAWBERRY, 2).outlined(INK))
    battery = blank().rect(4, 6, 24, 12, WHITE).rect(28, 9, 3, 6, WHITE).rect(6, 8, 20, 8, GREEN)
    c.paste(battery.outlined(INK))
    return caption(c, "100%", 17, 22, GREEN, 1)


def high_five() -> Canvas:
    c = blank()
    place(c, octopus("down", "down", ("happy", "happy"), "grin", "soft"), 2, OY)
    c.paste(arm([(46, 60), (54, 48), (58, 36), (59, 30)], BODY))
    c.paste(arm([(100, 62), (84, 52), (70, 40), (64, 31)], PINK_BODY))
    burst = blank()
    for a in range(0, 360, 45):
        ca, sa = math.cos(math.radians(a)), math.sin(math.radians(a))
        burst.line(61 + 6 * ca, 27 + 6 * sa, 61 + 11 * ca, 27 + 11 * sa, YELLOW, 2)
    c.paste(burst.outlined(INK))
    return caption(c, "HIGH 5!", 40, 4, YELLOW)


MEMES = [
    (71, "01_glowing-with-happiness.png", glowing_with_happiness),
    (72, "02_im-outta-here.png", im_outta_here),
    (73, "03_clown-moment.png", clown_moment),
    (74, "04_sending-you-a-kiss.png", sending_you_a_kiss),
    (75, "05_just-a-little-poke.png", just_a_little_poke),
    (76, "06_poor-little-me.png", poor_little_me),
    (77, "07_roger-that.png", roger_that),
    (78, "08_yay.png", yay),
    (79, "09_umm.png", umm),
    (80, "10_hmm-let-me-think.png", hmm_let_me_think),
    (81, "11_wow.png", wow),
    (82, "12_lazing-around-on-my-phone.png", lazing_around_on_my_phone),
    (83, "13_oops-my-brain-just-crashed.png", oops_my_brain_just_crashed),
    (84, "14_serious-mode.png", serious_mode),
    (85, "15_milk-tea-keeps-me-alive.png", milk_tea_keeps_me_alive),
    (86, "16_high-five.png", high_five),
]
