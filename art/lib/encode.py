"""Writes unit-grid canvases as pictures: indexed PNG for stills, lossless WebP (still or animated).

Every encoder here is deterministic: the same canvases give the same bytes, so the committed pictures can be
compared byte for byte with a fresh run. Scaling is always by a whole number with nearest-neighbour.
"""

from __future__ import annotations

import io
from typing import Sequence

from PIL import Image

from .canvas import Canvas


def _rgba(c: str) -> tuple[int, int, int, int]:
    h = c.lstrip("#")
    a = int(h[6:8], 16) if len(h) == 8 else 255
    return int(h[0:2], 16), int(h[2:4], 16), int(h[4:6], 16), a


def to_image(canvas: Canvas, scale: int) -> Image.Image:
    """RGBA picture of the canvas, each unit a scale x scale square."""
    small = Image.new("RGBA", (canvas.w, canvas.h), (0, 0, 0, 0))
    data = [(0, 0, 0, 0) if c is None else _rgba(c) for row in canvas.px for c in row]
    small.putdata(data)
    if scale == 1:
        return small
    return small.resize((canvas.w * scale, canvas.h * scale), Image.NEAREST)


def to_indexed(canvas: Canvas, scale: int) -> Image.Image:
    """Palette picture: index 0 is transparent, the colours follow in order of first appearance."""
    order: dict[str, int] = {}
    for row in canvas.px:
        for c in row:
            if c is not None and c not in order:
                order[c] = len(order) + 1
    if len(order) > 255:
        raise ValueError(f"{len(order)} colours do not fit a palette")
    small = Image.new("P", (canvas.w, canvas.h), 0)
    small.putdata([0 if c is None else order[c] for row in canvas.px for c in row])
    flat = [0, 0, 0]
    alphas = [0]
    for c in order:
        r, g, b, a = _rgba(c)
        flat += [r, g, b]
        alphas.append(a)
    small.putpalette(flat + [0, 0, 0] * (256 - len(order) - 1))
    small.info["transparency"] = bytes(alphas)
    if scale != 1:
        big = small.resize((canvas.w * scale, canvas.h * scale), Image.NEAREST)
        big.putpalette(small.getpalette())
        big.info["transparency"] = bytes(alphas)
        return big
    return small


def png_bytes(canvas: Canvas, scale: int) -> bytes:
    img = to_indexed(canvas, scale)
    buf = io.BytesIO()
    img.save(buf, format="PNG", optimize=True, transparency=img.info["transparency"])
    return buf.getvalue()


def webp_bytes(canvas: Canvas, scale: int) -> bytes:
    buf = io.BytesIO()
    to_image(canvas, scale).save(buf, format="WEBP", lossless=True, quality=100, method=4, exact=False)
    return buf.getvalue()


def animated_webp_bytes(frames: Sequence[Canvas], durations: Sequence[int], scale: int, loop: int = 0) -> bytes:
    """An animated lossless WebP; loop 0 repeats for ever, loop 1 plays once."""
    if len(frames) != len(durations) or not frames:
        raise ValueError("one duration per frame")
    images = [to_image(f, scale) for f in frames]
    buf = io.BytesIO()
    images[0].save(
        buf,
        format="WEBP",
        save_all=True,
        append_images=images[1:],
        duration=list(durations),
        loop=loop,
        lossless=True,
        quality=100,
        method=4,
        background=(0, 0, 0, 0),
    )
    return buf.getvalue()
