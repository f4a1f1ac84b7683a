#!/usr/bin/env python3
"""Draws the close button of the progress popups and the progress dialog in
its four states, with the shapes and writers of ui_artwork.py: a cross in a
14-pixel square, as SVG and as a PNG at scale 1.

Usage: progress_artwork.py OUTPUT_DIR
Writes OUTPUT_DIR/Images/Widgets/CloseButton-<State>.{svg,png} and prints
the written files relative to OUTPUT_DIR."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ui_artwork as art  # noqa: E402

STATES = {
    "Normal": art.GREY,
    "Hover": art.TEAL_LIGHT,
    "Pressed": art.TEAL_DARK,
    "Disabled": art.GREY_LIGHT,
}


def main():
    out = sys.argv[1]
    for state, color in STATES.items():
        cross = [art.bar(3, 3, 11, 11, 2, color), art.bar(11, 3, 3, 11, 2, color)]
        art.write(out, "Images/Widgets/CloseButton-" + state, 14, 14, cross)
    for name in sorted(art.WRITTEN):
        print(name)


if __name__ == "__main__":
    main()
