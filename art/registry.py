"""Every picture the generator draws, the generated modules that list them, and extra contact-sheet views."""

from __future__ import annotations

import os

from PIL import Image

from .frames import frames
from .icons import reactions, skills
from .lib.encode import to_image
from .lib.item import Item
from .octo import costume, mascots
from .octo.presets import PRESETS
from .pairs import pairs
from .pixel import motions
from .stickers import group, random

FAMILIES = (costume, mascots, skills, motions, frames, pairs, group, random, reactions)


def all_items() -> list[Item]:
    return [item for family in FAMILIES for item in family.items()]


APP_MODULES = os.path.join("app", "src", "assets", "art")
DEV_FIXTURES = os.path.join("devserver", "fixtures", "art")


def generated_modules(items: list[Item]) -> dict[str, str]:
    """Path from the repository root -> text of each generated TypeScript module and fixture catalogue."""
    out: dict[str, str] = {}
    for family in FAMILIES:
        if not hasattr(family, "modules"):
            continue
        for name, text in family.modules(items).items():
            out[os.path.join(APP_MODULES, name)] = text
    out[os.path.join(DEV_FIXTURES, "reactions", "catalog.json")] = reactions.catalogue()
    return out


def sheet_extras() -> dict[str, list[tuple[Image.Image, str]]]:
    """The preset outfits composed, to check that the layers stack."""
    presets = [(to_image(costume.compose(parts), 10), f"preset {name}") for name, parts in PRESETS.items()]
    return {"costume-presets": presets}
