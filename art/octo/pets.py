"""Pets p01-p14: small companions on the ground to the octopus's left (the viewer's left)."""

from __future__ import annotations

from ..lib.canvas import Canvas
from ..lib.palette import (
    BLACK, BLUE, BROWN, CREAM, GLASS, GOLD, GREEN, GREEN_DARK, GREY, INK, LEAF, ORANGE, ORANGE_DARK, PINK, RED,
    SAND, SKY_DARK, TAN, WHITE, YELLOW,
)
from . import anatomy as A

COMMON = {"k": BLACK, "w": WHITE, "p": PINK}

# id: (name, rows, palette); each sprite stands on the ground line
PETS: dict[str, tuple[str, list[str], dict[str, str]]] = {
    "p01": ("hamster", [
        "..tt......tt..",
        ".tpt......tpt.",
        ".tttttttttttt.",
        "tttttttttttttt",
        "ttkwttttttkwtt",
        "ttkkttccttkktt",
        "tpptcccccctppt",
        "ttttcckkcctttt",
        "tttccccccccttt",
        ".tccccccccccct",
        "..tt......tt..",
    ], {"t": "#F0B878", "c": CREAM}),
    "p02": ("puppy", [
        "..bb......bb..",
        ".bbbb....bbbb.",
        ".bbffffffffbb.",
        ".bbffffffffbb.",
        ".bbfkwffkwfbb.",
        "..bfkkffkkfb..",
        "...ffffkkff...",
        "...fffffpff...",
        "..ffffffffff..",
        "..ffffffffff..",
        "..ff.ff.ff.ff.",
    ], {"b": BROWN, "f": "#F5E6D0"}),
    "p03": ("bunny", [
        "...ww...ww....",
        "...wp...wp....",
        "...wp...wp....",
        "...ww...ww....",
        "..wwwwwwwww...",
        ".wwkwwwwwkww..",
        ".wwkwwwwwkww..",
        ".wpwwwkwwwpw..",
        "..wwwwwwwww...",
        ".wwwwwwwwwwww.",
        "..ww.....ww...",
    ], {}),
    "p04": ("frog", [
        "..gg......gg..",
        ".gwkg....gwkg.",
        ".gkkg....gkkg.",
        "gggggggggggggg",
        "gggggggggggggg",
        "ggpgggggggggpg",
        "gggkkkkkkkkggg",
        ".gggggggggggg.",
        ".gyyyyyyyyyyg.",
        "gg.gg....gg.gg",
    ], {"g": LEAF, "y": "#C8E88A"}),
    "p05": ("cat", [
        ".o..........o.",
        ".oo........oo.",
        ".opo......opo.",
        ".oooooooooooo.",
        ".oodooooooodo.",
        "oookwooooookwoo"[:14],
        "oookkooooookko",
        "oppooookoooppo",
        ".ooooowkwoooo.",
        "..oooooooooo..",
        ".ooooooooooooo",
        ".oo.oo..oo.ooo",
    ], {"o": ORANGE, "d": ORANGE_DARK}),
    "p06": ("duckling", [
        "....yyyyy.....",
        "...yyyyyyy....",
        "...yykwyyyy...",
        ".oooykkyyyy...",
        "..ooyyyyyyy...",
        "....yyyyyyyyy.",
        "...yyyyyyyyyyy",
        "...yyydddyyyy.",
        "....yyyyyyyy..",
        "......oo.oo...",
    ], {"y": YELLOW, "o": ORANGE, "d": GOLD}),
    "p07": ("turtle", [
        ".....ssss.....",
        "...ssgssgss...",
        "..ssggssggss..",
        ".sssssssssssgg",
        ".ssggssggssgkg",
        "ssssssssssssgg",
        ".ccccccccccccg",
        "..gg......gg..",
    ], {"s": GREEN_DARK, "g": LEAF, "c": SAND}),
    "p08": ("goldfish in a bowl", [
        "....bbbbbb....",
        "..bbllllllbb..",
        ".bllllllllllb.",
        ".blloooollllb.",
        "bllookooollllb"[:14],
        "bllooooooollb.",
        "blllooooollllb",
        "bllllllllllllb",
        ".bsssssssssssb",
        "..bssgsssgsb..",
        "...bbbbbbbb...",
    ], {"b": SKY_DARK, "l": GLASS, "o": ORANGE, "s": SAND, "g": GREEN}),
    "p09": ("hedgehog", [
        "....s.s.s.....",
        "..sssssssss...",
        ".ssssssssssss.",
        "sssssssssssfff",
        "ssssssssssfkwf",
        "sssssssssffffk",
        "ssssssssffffpf",
        ".sssssssffff..",
        "..ff.....ff...",
    ], {"s": BROWN, "f": TAN}),
    "p10": ("crab", [
        "rr..........rr",
        "r.r........r.r",
        "rrr..k..k..rrr",
        ".r...w..w...r.",
        ".rrrrrrrrrrrr.",
        "rrrrrrrrrrrrrr",
        "rrrrrkkkkrrrrr",
        ".rrrrrrrrrrrr.",
        "r.r.r....r.r.r",
    ], {"r": "#F2604E"}),
    "p11": ("snail", [
        ".....sssss....",
        "...sssccccs...",
        "..sscsssscss..",
        "..scsccccscs..",
        "..scsscsscs..k",
        "..sccsssscs..b",
        "...ssccccsbbbb",
        "bbbbbbbbbbbwbb",
        "bbbbbbbbbbbbb.",
    ], {"s": ORANGE_DARK, "c": "#F4B46A", "b": "#C8D88A"}),
    "p12": ("parrot", [
        "......rrrr....",
        ".....rrrrrr...",
        ".....rwkrryy..",
        ".....rrrrryyy.",
        "....rrrrrrrky.",
        "...rrrrrrr....",
        "..bbrrrrrr....",
        ".bbbgrrrrr....",
        "bbbggrrrr.....",
        "bb.gg.yyyy....",
        "b.....yy.y....",
        "....yyyyyyyy..",
    ], {"r": RED, "y": YELLOW, "b": BLUE, "g": GREEN}),
    "p13": ("penguin", [
        "....kkkkkk....",
        "...kkkkkkkk...",
        "..kkwwkkwwkk..",
        "..kkwkwwkwkk..",
        "..kkwwyywwkk..",
        ".kkkwwyywwkkk.",
        "kkkwwwwwwwwkkk",
        "kk.wwwwwwwww.k",
        "...wwwwwwwww..",
        "....yyy..yyy..",
    ], {"y": ORANGE}),
    "p14": ("bee", [
        "...gg..gg.....",
        "..gllggllg....",
        "..glllllllg...",
        "...gyyyyyy....",
        "..ykkyykkyyk..",
        ".yykkyykkyykw.",
        ".yykkyykkyykk.",
        "..ykkyykkyyk..",
        "...yyyyyyy....",
        ".......k......",
    ], {"g": GREY, "l": "#E6F4FF", "y": YELLOW}),
}


def pet(pid: str) -> Canvas:
    _, rows, pal = PETS[pid]
    c = A.blank()
    c.sprite(rows, {**COMMON, **pal}, 1, A.GROUND - len(rows))
    if pid == "p14":  # the bee hovers
        c = c.shifted(0, -8)
    return c.outlined(INK)


