"""One generated picture: where it goes, how it is encoded and what the generated modules say about it."""

from __future__ import annotations

from dataclasses import dataclass, field
from typing import Any, Optional, Sequence

from .canvas import Canvas
from .encode import animated_webp_bytes, png_bytes, webp_bytes

APP = "app"  # app/src/assets/art: embedded in the web app
DEV = "dev"  # devserver/fixtures/art: served by the backend stand-in


@dataclass
class Item:
    root: str  # APP or DEV
    path: str  # relative to the root, with the extension that names the container
    scale: int
    frames: Sequence[Canvas]
    durations: Sequence[int] = ()  # milliseconds per frame; empty for a still
    loop: int = 0  # 0 repeats for ever, 1 plays once
    group: str = ""  # contact sheet page
    label: str = ""
    meta: dict[str, Any] = field(default_factory=dict)

    @property
    def animated(self) -> bool:
        return len(self.frames) > 1

    @property
    def size(self) -> tuple[int, int]:
        f = self.frames[0]
        return f.w * self.scale, f.h * self.scale

    def encode(self) -> bytes:
        if self.path.endswith(".png"):
            if self.animated:
                raise ValueError(f"{self.path}: animated pictures are written as WebP")
            return png_bytes(self.frames[0], self.scale)
        if self.path.endswith(".webp"):
            if self.animated:
                return animated_webp_bytes(self.frames, self.durations, self.scale, self.loop)
            return webp_bytes(self.frames[0], self.scale)
        raise ValueError(f"{self.path}: unknown container")


def still(root: str, path: str, canvas: Canvas, scale: int, group: str, label: Optional[str] = None, **meta) -> Item:
    return Item(root, path, scale, [canvas], group=group, label=label or path.rsplit("/", 1)[-1], meta=meta)


def animation(
    root: str,
    path: str,
    frames: Sequence[Canvas],
    durations: Sequence[int],
    scale: int,
    group: str,
    loop: int = 0,
    label: Optional[str] = None,
    **meta,
) -> Item:
    return Item(root, path, scale, frames, durations, loop, group, label or path.rsplit("/", 1)[-1], meta)
