"""The fourteen pixel-avatar skins: Cleopatra, Caesar and the twelve zodiac animals."""

from __future__ import annotations

from ..lib.canvas import Canvas
from ..lib.palette import (
    BLACK, BLUE, BROWN, BROWN_DARK, BROWN_LIGHT, CREAM, GOLD, GREEN, GREEN_DARK, GREY, GREY_DARK, GREY_LIGHT,
    INK, LEAF, ORANGE, ORANGE_DARK, PINK, PINK_DARK, RED, RED_DARK, SKIN, SKIN_DARK, TAN, WHITE, YELLOW,
)
from .character import Skin

SKIN_TONE = SKIN


def _ears(c: Canvas, hx: int, hy: int, outer: str, inner: str, dx: int, dy: int, r: float) -> None:
    for side in (-1, 1):
        x, y = 30 + side * dx + hx, dy + hy
        c.circle(x, y, r, outer).circle(x, y + 0.5, r - 2, inner)


def _pointy_ears(c: Canvas, hx: int, hy: int, outer: str, inner: str, spread: int = 11) -> None:
    for side in (-1, 1):
        x = 30 + side * spread + hx
        c.poly([(x - 5, 18 + hy), (x + side * 1, 7 + hy), (x + 5, 18 + hy)], outer)
        c.poly([(x - 2.5, 17 + hy), (x + side * 1, 11 + hy), (x + 2.5, 17 + hy)], inner)


def _whiskers(c: Canvas, hx: int, hy: int, colour: str = INK) -> None:
    for side in (-1, 1):
        for dy in (0, 2):
            c.line(30 + side * 8 + hx, 32 + dy + hy, 30 + side * 13 + hx, 31 + dy * 2 + hy, colour)


def _nose(c: Canvas, hx: int, hy: int, colour: str = PINK_DARK) -> None:
    c.rect(29 + hx, 32 + hy, 3, 2, colour)


def _curl_tail(colour: str, tip: str | None = None):
    def draw(c: Canvas, b: int) -> None:
        c.polyline([(40, 56 + b), (46, 58 + b), (50, 54 + b), (48, 50 + b), (45, 52 + b)], colour, 2.5)
        if tip:
            c.circle(45, 51 + b, 1.6, tip)
    return draw


# --- Cleopatra ---------------------------------------------------------------------------------------------
def _cleo_hair_back(c: Canvas, hx: int, hy: int) -> None:
    c.rect(11 + hx, 22 + hy, 38, 22, BLACK).ellipse(30 + hx, 24 + hy, 19, 16, BLACK)


def _cleo_head(c: Canvas, hx: int, hy: int) -> None:
    c.ellipse(30 + hx, 18 + hy, 17, 8, BLACK).rect(13 + hx, 18 + hy, 34, 5, BLACK)
    c.rect(12 + hx, 20 + hy, 37, 2, GOLD).rect(13 + hx, 25 + hy, 3, 17, BLACK).rect(45 + hx, 25 + hy, 3, 17, BLACK)
    c.sprite([".g.", "ggg", ".r.", "ggg"], {"g": GOLD, "r": RED}, 29 + hx, 15 + hy)
    for y in (28, 32, 36, 40):
        c.rect(13 + hx, y + hy, 3, 1, BLUE).rect(45 + hx, y + hy, 3, 1, BLUE)


def _cleo_face(c: Canvas, hx: int, hy: int) -> None:
    for x in (21, 37):
        c.rect(x + hx, 26 + hy, 5, 1, BLUE).set(x + 5 + hx if x > 30 else x - 1 + hx, 29 + hy, INK)


def _cleo_body(c: Canvas, b: int) -> None:
    c.rect(19, 50 + b, 22, 7, WHITE).ellipse(30, 45 + b, 12, 4, GOLD).ellipse(30, 45 + b, 9, 2.5, BLUE)
    c.ellipse(30, 44 + b, 6, 1.5, GOLD).rect(26, 52 + b, 9, 2, GOLD)


# --- Caesar ------------------------------------------------------------------------------------------------
def _caesar_head(c: Canvas, hx: int, hy: int) -> None:
    c.ellipse(30 + hx, 17 + hy, 16, 6, BROWN).rect(14 + hx, 17 + hy, 32, 4, BROWN)
    for x in range(16, 45, 4):
        c.rect(x + hx, 20 + hy, 2, 2, BROWN)
    for i, x in enumerate(range(13, 48, 3)):
        y = 19 + abs(x - 30) // 6 + hy
        c.ellipse(x + hx, y, 2, 1.3, LEAF if i % 2 else GREEN)


def _caesar_body(c: Canvas, b: int) -> None:
    c.poly([(19, 43 + b), (26, 43 + b), (41, 57 + b), (34, 57 + b)], RED).rect(29, 46 + b, 2, 2, GOLD)


# --- animals -----------------------------------------------------------------------------------------------
def _rat_head(c: Canvas, hx: int, hy: int) -> None:
    _ears(c, hx, hy, GREY, PINK, 14, 13, 7)


def _rat_face(c: Canvas, hx: int, hy: int) -> None:
    c.rect(29 + hx, 31 + hy, 3, 2, PINK)
    _whiskers(c, hx, hy)
    c.rect(29 + hx, 36 + hy, 1, 2, WHITE).rect(31 + hx, 36 + hy, 1, 2, WHITE)


def _rat_tail(c: Canvas, b: int) -> None:
    c.polyline([(38, 56 + b), (46, 60 + b), (52, 56 + b), (53, 49 + b)], PINK, 1.6)


def _ox_head(c: Canvas, hx: int, hy: int) -> None:
    for side in (-1, 1):
        c.polyline([(30 + side * 12 + hx, 17 + hy), (30 + side * 19 + hx, 13 + hy), (30 + side * 20 + hx, 6 + hy)],
                   CREAM, 3.5)
        c.ellipse(30 + side * 17 + hx, 21 + hy, 4, 2.5, BROWN_DARK)
    c.ellipse(30 + hx, 15 + hy, 5, 3, BROWN_DARK)


def _ox_face(c: Canvas, hx: int, hy: int) -> None:
    c.rect(26 + hx, 33 + hy, 2, 2, BROWN_DARK).rect(33 + hx, 33 + hy, 2, 2, BROWN_DARK)
    c.ring(30.5 + hx, 38 + hy, 1.5, 2.5, GOLD)


def _tiger_head(c: Canvas, hx: int, hy: int) -> None:
    _ears(c, hx, hy, ORANGE, CREAM, 13, 15, 5)
    c.rect(26 + hx, 15 + hy, 9, 1, BLACK).rect(30 + hx, 15 + hy, 1, 6, BLACK).rect(27 + hx, 18 + hy, 7, 1, BLACK)
    c.rect(26 + hx, 21 + hy, 9, 1, BLACK)
    for side in (-1, 1):
        for dy in (0, 4):
            c.rect(30 + side * 15 - (3 if side > 0 else 0) + hx, 24 + dy + hy, 4, 1, BLACK)


def _tiger_face(c: Canvas, hx: int, hy: int) -> None:
    _nose(c, hx, hy, PINK_DARK)
    _whiskers(c, hx, hy)


def _tiger_tail(c: Canvas, b: int) -> None:
    c.polyline([(38, 56 + b), (47, 58 + b), (51, 50 + b), (49, 44 + b)], ORANGE, 3)
    for x, y in ((44, 58), (50, 53), (50, 47)):
        c.rect(x, y + b, 2, 2, BLACK)


def _rabbit_head(c: Canvas, hx: int, hy: int) -> None:
    for side in (-1, 1):
        x = 30 + side * 7 + hx
        c.ellipse(x, 10 + hy, 3.5, 9, WHITE).ellipse(x, 11 + hy, 1.6, 6, PINK)


def _rabbit_face(c: Canvas, hx: int, hy: int) -> None:
    c.rect(29 + hx, 31 + hy, 3, 2, PINK).rect(29 + hx, 37 + hy, 3, 2, WHITE).set(30 + hx, 37 + hy, GREY_LIGHT)


def _rabbit_tail(c: Canvas, b: int) -> None:
    c.circle(41, 55 + b, 3.5, WHITE)


def _dragon_head(c: Canvas, hx: int, hy: int) -> None:
    for side in (-1, 1):
        x = 30 + side * 9 + hx
        c.polyline([(x, 15 + hy), (x + side * 2, 7 + hy), (x + side * 5, 4 + hy)], GOLD, 2.5)
        c.line(x + side * 2, 9 + hy, x - side * 1, 6 + hy, GOLD, 2)
    for x in (22, 30, 38):
        c.poly([(x - 3 + hx, 15 + hy), (x + hx, 10 + hy), (x + 3 + hx, 15 + hy)], RED)


def _dragon_face(c: Canvas, hx: int, hy: int) -> None:
    c.rect(27 + hx, 32 + hy, 1, 1, GREEN_DARK).rect(33 + hx, 32 + hy, 1, 1, GREEN_DARK)
    for side in (-1, 1):
        c.polyline([(30 + side * 6 + hx, 33 + hy), (30 + side * 14 + hx, 34 + hy), (30 + side * 17 + hx, 39 + hy)],
                   GOLD, 1)


def _dragon_tail(c: Canvas, b: int) -> None:
    c.polyline([(38, 56 + b), (46, 60 + b), (52, 55 + b), (53, 48 + b)], GREEN, 4)
    for x, y in ((45, 57), (50, 53)):
        c.poly([(x, y + b), (x + 2, y - 3 + b), (x + 3, y + b)], RED)


def _snake_head(c: Canvas, hx: int, hy: int) -> None:
    for x, y in ((22, 18), (30, 16), (38, 18), (18, 24), (42, 24), (26, 21), (34, 21)):
        c.rect(x + hx, y + hy, 2, 1, GREEN_DARK)


def _snake_face(c: Canvas, hx: int, hy: int) -> None:
    c.rect(30 + hx, 37 + hy, 1, 3, RED).set(29 + hx, 40 + hy, RED).set(31 + hx, 40 + hy, RED)


def _snake_tail(c: Canvas, b: int) -> None:
    c.polyline([(36, 58 + b), (46, 62 + b), (53, 58 + b), (51, 52 + b), (46, 54 + b)], LEAF, 5)
    c.polyline([(37, 60 + b), (46, 64 + b)], YELLOW, 1)


def _horse_head(c: Canvas, hx: int, hy: int) -> None:
    _pointy_ears(c, hx, hy, BROWN_LIGHT, TAN, 10)
    c.ellipse(30 + hx, 15 + hy, 9, 4, BROWN_DARK).rect(26 + hx, 14 + hy, 6, 7, BROWN_DARK)


def _horse_face(c: Canvas, hx: int, hy: int) -> None:
    c.rect(26 + hx, 34 + hy, 2, 1, BROWN_DARK).rect(33 + hx, 34 + hy, 2, 1, BROWN_DARK)


def _horse_back(c: Canvas, hx: int, hy: int) -> None:
    c.rect(40 + hx, 16 + hy, 8, 24, BROWN_DARK).ellipse(44 + hx, 40 + hy, 4, 3, BROWN_DARK)


def _horse_tail(c: Canvas, b: int) -> None:
    c.polyline([(38, 54 + b), (46, 56 + b), (50, 62 + b)], BROWN_DARK, 4)


def _goat_head(c: Canvas, hx: int, hy: int) -> None:
    for side in (-1, 1):
        x = 30 + side * 9 + hx
        c.ring(x + side * 3, 13 + hy, 2, 5, GREY).rect(x + side * 3 - (5 if side > 0 else 0), 13 + hy, 5, 5, None)
        c.ellipse(30 + side * 18 + hx, 24 + hy, 4, 2, CREAM)


def _goat_face(c: Canvas, hx: int, hy: int) -> None:
    _nose(c, hx, hy, PINK_DARK)
    c.poly([(27 + hx, 40 + hy), (34 + hx, 40 + hy), (30.5 + hx, 47 + hy)], GREY)


def _monkey_head(c: Canvas, hx: int, hy: int) -> None:
    _ears(c, hx, hy, BROWN, TAN, 18, 27, 5)
    c.ellipse(25 + hx, 28 + hy, 6, 6, TAN).ellipse(35 + hx, 28 + hy, 6, 6, TAN).ellipse(30 + hx, 34 + hy, 9, 5, TAN)


def _monkey_face(c: Canvas, hx: int, hy: int) -> None:
    c.set(29 + hx, 32 + hy, BROWN_DARK).set(31 + hx, 32 + hy, BROWN_DARK)


def _rooster_head(c: Canvas, hx: int, hy: int) -> None:
    for x, y, r in ((25, 12, 3), (30, 10, 3.5), (35, 12, 3)):
        c.circle(x + hx, y + hy, r, RED)
    c.rect(23 + hx, 12 + hy, 15, 3, RED)


def _rooster_face(c: Canvas, hx: int, hy: int) -> None:
    c.poly([(27 + hx, 31 + hy), (34 + hx, 31 + hy), (30.5 + hx, 36 + hy)], ORANGE)
    c.rect(27 + hx, 33 + hy, 7, 1, ORANGE_DARK)
    c.ellipse(29 + hx, 39 + hy, 2, 2.5, RED)


def _rooster_tail(c: Canvas, b: int) -> None:
    for dx, colour in ((0, GREEN_DARK), (4, BLACK), (8, RED_DARK)):
        c.polyline([(38, 54 + b), (44 + dx // 2, 46 + b - dx // 2), (48 + dx // 2, 44 + b - dx)], colour, 2.5)


def _dog_head(c: Canvas, hx: int, hy: int) -> None:
    for side in (-1, 1):
        c.ellipse(30 + side * 16 + hx, 25 + hy, 4, 9, BROWN)


def _dog_face(c: Canvas, hx: int, hy: int) -> None:
    c.rect(28 + hx, 31 + hy, 5, 3, BLACK).set(29 + hx, 31 + hy, GREY).rect(30 + hx, 37 + hy, 2, 2, PINK)


def _dog_tail(c: Canvas, b: int) -> None:
    c.polyline([(39, 54 + b), (45, 50 + b), (47, 44 + b)], TAN, 3)


def _pig_head(c: Canvas, hx: int, hy: int) -> None:
    for side in (-1, 1):
        x = 30 + side * 11 + hx
        c.poly([(x - 4, 16 + hy), (x + side * 3, 8 + hy), (x + 4, 16 + hy)], PINK_DARK)


def _pig_face(c: Canvas, hx: int, hy: int) -> None:
    c.ellipse(30.5 + hx, 32.5 + hy, 4, 2.6, PINK_DARK).rect(28 + hx, 32 + hy, 1, 2, RED_DARK)
    c.rect(32 + hx, 32 + hy, 1, 2, RED_DARK)


def _belly(colour: str):
    def draw(c: Canvas, b: int) -> None:
        c.ellipse(30, 51 + b, 6, 5, colour)
    return draw


SKINS: dict[str, Skin] = {
    "skin01": Skin("Cleopatra", SKIN_TONE, SKIN_DARK, WHITE, GREY_LIGHT, SKIN_TONE, hair_back=_cleo_hair_back,
                   head_features=_cleo_head, face_features=_cleo_face, body_features=_cleo_body),
    "skin02": Skin("Caesar", SKIN_TONE, SKIN_DARK, WHITE, GREY_LIGHT, SKIN_TONE, head_features=_caesar_head,
                   body_features=_caesar_body),
    "skin03": Skin("Rat", GREY, GREY_DARK, GREY, GREY_DARK, GREY, face_patch=GREY_LIGHT, head_features=_rat_head,
                   face_features=_rat_face, body_features=_belly(GREY_LIGHT), tail=_rat_tail),
    "skin04": Skin("Ox", BROWN, BROWN_DARK, BROWN, BROWN_DARK, BROWN, face_patch=TAN, head_features=_ox_head,
                   face_features=_ox_face, body_features=_belly(TAN), tail=_curl_tail(BROWN, BROWN_DARK)),
    "skin05": Skin("Tiger", ORANGE, ORANGE_DARK, ORANGE, ORANGE_DARK, ORANGE, face_patch=CREAM,
                   head_features=_tiger_head, face_features=_tiger_face, body_features=_belly(CREAM),
                   tail=_tiger_tail),
    "skin06": Skin("Rabbit", WHITE, GREY_LIGHT, WHITE, GREY_LIGHT, WHITE, head_features=_rabbit_head,
                   face_features=_rabbit_face, body_features=_belly(PINK), tail=_rabbit_tail),
    "skin07": Skin("Dragon", GREEN, GREEN_DARK, GREEN, GREEN_DARK, GREEN, face_patch="#B8E8A0",
                   head_features=_dragon_head, face_features=_dragon_face, body_features=_belly(YELLOW),
                   tail=_dragon_tail),
    "skin08": Skin("Snake", LEAF, GREEN_DARK, LEAF, GREEN_DARK, LEAF, face_patch="#C8E88A",
                   head_features=_snake_head, face_features=_snake_face, body_features=_belly("#C8E88A"),
                   tail=_snake_tail, eye_colour=BLACK),
    "skin09": Skin("Horse", BROWN_LIGHT, BROWN, BROWN_LIGHT, BROWN, BROWN_LIGHT, face_patch=TAN,
                   hair_back=_horse_back, head_features=_horse_head, face_features=_horse_face,
                   body_features=_belly(TAN), tail=_horse_tail),
    "skin10": Skin("Goat", CREAM, TAN, CREAM, TAN, CREAM, head_features=_goat_head, face_features=_goat_face,
                   body_features=_belly(WHITE), tail=_curl_tail(CREAM)),
    "skin11": Skin("Monkey", BROWN, BROWN_DARK, BROWN, BROWN_DARK, BROWN, head_features=_monkey_head,
                   face_features=_monkey_face, body_features=_belly(TAN), tail=_curl_tail(BROWN)),
    "skin12": Skin("Rooster", WHITE, GREY_LIGHT, WHITE, GREY_LIGHT, WHITE, head_features=_rooster_head,
                   face_features=_rooster_face, body_features=_belly(CREAM), tail=_rooster_tail),
    "skin13": Skin("Dog", TAN, BROWN_LIGHT, TAN, BROWN_LIGHT, TAN, face_patch=CREAM, head_features=_dog_head,
                   face_features=_dog_face, body_features=_belly(CREAM), tail=_dog_tail),
    "skin14": Skin("Pig", PINK, PINK_DARK, PINK, PINK_DARK, PINK, head_features=_pig_head, face_features=_pig_face,
                   body_features=_belly("#FFD0E0"), tail=_curl_tail(PINK)),
}
