"""The product's art generator.

    /usr/bin/python3 -m art.gen write            # draw everything, write it, remove pictures no longer drawn
    /usr/bin/python3 -m art.gen check            # draw everything and fail on any byte difference or stale file
    ... --sheet e2e/artifacts                    # also write the contact sheets there
    ... --only costume,frames                    # write: just these groups (for iterating on drawings)

Run from the repository root. The total size of the pictures must stay under BUDGET_BYTES.
"""

from __future__ import annotations

import argparse
import os
import sys
from concurrent.futures import ProcessPoolExecutor

from .lib.item import APP, DEV, Item
from .lib.sheet import write_sheets
from .registry import all_items, generated_modules, sheet_extras

ROOTS = {APP: os.path.join("app", "src", "assets", "art"), DEV: os.path.join("devserver", "fixtures", "art")}
BUDGET_BYTES = 4_000_000
PICTURE_EXTENSIONS = (".png", ".webp")


def _encode(item: Item) -> bytes:
    return item.encode()


def render(items: list[Item]) -> dict[str, bytes]:
    """Path from the repository root -> bytes, for every picture."""
    with ProcessPoolExecutor(max_workers=min(4, os.cpu_count() or 1)) as pool:
        blobs = list(pool.map(_encode, items, chunksize=4))
    out: dict[str, bytes] = {}
    for item, blob in zip(items, blobs):
        path = os.path.join(ROOTS[item.root], item.path)
        if path in out:
            raise ValueError(f"{path} is drawn twice")
        out[path] = blob
    return out


def existing_pictures() -> set[str]:
    found = set()
    for root in ROOTS.values():
        for folder, _, files in os.walk(root):
            found.update(os.path.join(folder, f) for f in files if f.endswith(PICTURE_EXTENSIONS))
    return found


def check(outputs: dict[str, bytes], pictures: set[str]) -> list[str]:
    problems = []
    for path, blob in sorted(outputs.items()):
        if not os.path.exists(path):
            problems.append(f"missing: {path}")
            continue
        with open(path, "rb") as f:
            if f.read() != blob:
                problems.append(f"differs: {path}")
    for path in sorted(existing_pictures() - pictures):
        problems.append(f"not drawn by the generator: {path}")
    return problems


def write(outputs: dict[str, bytes], pictures: set[str], only_dirs: list[str] | None) -> None:
    for path, blob in outputs.items():
        os.makedirs(os.path.dirname(path), exist_ok=True)
        old = None
        if os.path.exists(path):
            with open(path, "rb") as f:
                old = f.read()
        if old != blob:
            with open(path, "wb") as f:
                f.write(blob)
    if only_dirs is None:
        for path in existing_pictures() - pictures:
            os.remove(path)


def main(argv: list[str]) -> int:
    parser = argparse.ArgumentParser(prog="art.gen")
    parser.add_argument("mode", choices=["write", "check"])
    parser.add_argument("--sheet", help="folder for the contact sheets")
    parser.add_argument("--only", help="comma-separated groups to write (write mode only)")
    args = parser.parse_args(argv)

    everything = all_items()
    items = everything
    only = args.only.split(",") if args.only else None
    if only is not None:
        if args.mode == "check":
            parser.error("--only is for writing")
        items = [i for i in items if i.group in only]
    pictures = render(items)
    total = sum(len(b) for b in pictures.values())
    outputs = dict(pictures)
    if only is None:
        outputs.update({path: text.encode("utf-8") for path, text in generated_modules(everything).items()})

    if args.mode == "check":
        problems = check(outputs, set(pictures))
    else:
        write(outputs, set(pictures), only)
        problems = []
    if only is None and total > BUDGET_BYTES:
        problems.append(f"the pictures take {total} bytes, over the budget of {BUDGET_BYTES}")
    if args.sheet:
        for path in write_sheets(args.sheet, items, sheet_extras() if only is None else {}):
            print(f"contact sheet: {path}")
    print(f"{len(pictures)} pictures, {total} bytes ({total / 1_000_000:.2f} MB of {BUDGET_BYTES / 1_000_000:.0f} MB)")
    for p in problems:
        print(p, file=sys.stderr)
    if problems:
        print("the committed art is not what the generator draws: run `scripts/art write`", file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
