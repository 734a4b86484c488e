"""Contact sheets: every generated picture as a labelled thumbnail, one page per group, for people to look at.

Animated pictures show four of their frames side by side. Sheets are not compared byte for byte.
"""

from __future__ import annotations

import os
from typing import Iterable, Sequence

from PIL import Image, ImageDraw, ImageFont

from .encode import to_image
from .item import Item

CELL = 150
LABEL = 14
COLUMNS = 10


def _checker(w: int, h: int) -> Image.Image:
    img = Image.new("RGB", (w, h), (250, 250, 252))
    d = ImageDraw.Draw(img)
    for y in range(0, h, 10):
        for x in range((y // 10) % 2 * 10, w, 20):
            d.rectangle([x, y, x + 9, y + 9], fill=(236, 234, 242))
    return img


def _thumbs(item: Item) -> list[tuple[Image.Image, str]]:
    picks: Sequence[int] = [0]
    n = len(item.frames)
    if n > 1:
        picks = sorted({0, n // 4, n // 2, (3 * n) // 4})
    out = []
    for i in picks:
        img = to_image(item.frames[i], item.scale)
        label = item.label if i == 0 else f"  frame {i + 1}/{n}"
        out.append((img, label))
    return out


def page(title: str, entries: Iterable[tuple[Image.Image, str]]) -> Image.Image:
    cells = list(entries)
    rows = max(1, (len(cells) + COLUMNS - 1) // COLUMNS)
    sheet = Image.new("RGB", (COLUMNS * CELL, 24 + rows * (CELL + LABEL)), (255, 255, 255))
    draw = ImageDraw.Draw(sheet)
    font = ImageFont.load_default()
    draw.text((6, 6), title, fill=(40, 36, 60), font=font)
    for i, (img, label) in enumerate(cells):
        x = (i % COLUMNS) * CELL
        y = 24 + (i // COLUMNS) * (CELL + LABEL)
        box = _checker(CELL - 6, CELL - 6)
        fit = img.copy()
        fit.thumbnail((CELL - 6, CELL - 6), Image.NEAREST)
        box.paste(fit, ((box.width - fit.width) // 2, (box.height - fit.height) // 2), fit)
        sheet.paste(box, (x + 3, y + 3))
        draw.text((x + 4, y + CELL - 2), label[:24], fill=(40, 36, 60), font=font)
    return sheet


def write_sheets(out_dir: str, items: Sequence[Item], extras: dict[str, list[tuple[Image.Image, str]]]) -> list[str]:
    """One PNG per group ("art-<group>.png"); extras are additional labelled pictures per group."""
    os.makedirs(out_dir, exist_ok=True)
    groups: dict[str, list[tuple[Image.Image, str]]] = {}
    for item in items:
        groups.setdefault(item.group, []).extend(_thumbs(item))
    for group, entries in extras.items():
        groups.setdefault(group, []).extend(entries)
    written = []
    for group, entries in groups.items():
        path = os.path.join(out_dir, f"art-{group}.png")
        page(f"{group}: {len(entries)} thumbnails", entries).save(path)
        written.append(path)
    return written
