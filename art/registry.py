"""Every picture the generator draws, the generated modules that list them, and extra contact-sheet views."""

from __future__ import annotations

import os

from PIL import Image

from .lib.encode import to_image
from .lib.item import Item
from .frames import frames
from .icons import skills
from .octo import costume, mascots
from .pairs import pairs
from .pixel import motions
from .stickers import group, random
from .octo.presets import PRESETS


def all_items() -> list[Item]:
    return [*costume.items(), *mascots.items(), *skills.items(), *motions.items(), *frames.items(), *pairs.items(), *group.items(), *random.items()]


APP_MODULES = os.path.join("app", "src", "assets", "art")


def generated_modules(items: list[Item]) -> dict[str, str]:
    """Path from the repository root -> text of each generated TypeScript module."""
    out: dict[str, str] = {}
    for make in (costume.modules, motions.modules, frames.modules, pairs.modules, mascots.modules, skills.modules,
                 group.modules, random.modules):
        for name, text in make(items).items():
            out[os.path.join(APP_MODULES, name)] = text
    return out


def sheet_extras() -> dict[str, list[tuple[Image.Image, str]]]:
    """The preset outfits composed, to check that the layers stack."""
    presets = [(to_image(costume.compose(parts), 10), f"preset {name}") for name, parts in PRESETS.items()]
    return {"costume-presets": presets}
