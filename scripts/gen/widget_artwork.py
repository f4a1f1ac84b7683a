#!/usr/bin/env python3
"""Draws the artwork of the input and scrolling widgets: the slider's groove
and thumb in each state, and the scroll bar's four arrows in each state.
Flat shapes written as SVG (Tiny-compatible) and as PNG at scale 1, with the
shape and raster helpers of ui_artwork.py.

Usage: widget_artwork.py OUTPUT_DIR
Writes OUTPUT_DIR/Images/... and the resource collection file
OUTPUT_DIR/WidgetsArtwork.qrc that lists them (":/Images/...")."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ui_artwork as art  # noqa: E402

from ui_artwork import GREY, GREY_LIGHT, TEAL, TEAL_DARK, TEAL_LIGHT, WHITE, Polygon, Rect  # noqa: E402

SLIDER_STATES = {  # groove fill, groove border, thumb fill, thumb border
    "normal": ((224, 224, 224), GREY, WHITE, GREY),
    "focused": ((224, 224, 224), TEAL, WHITE, TEAL),
    "hover": ((224, 224, 224), TEAL_LIGHT, WHITE, TEAL_LIGHT),
    "pressed": ((208, 232, 232), TEAL_DARK, (224, 240, 240), TEAL_DARK),
    "disabled": ((240, 240, 240), GREY_LIGHT, (240, 240, 240), GREY_LIGHT),
}


def slider(out):
    for state, (groove, groove_border, thumb, thumb_border) in SLIDER_STATES.items():
        # The groove is stretched as a border image: a thin rounded bar
        # centred in a band, so that any length keeps its ends.
        art.write(out, "Images/OptionsDialog/slider_horizontal_background_" + state, 24, 8,
                  [Rect(0.5, 2, 23, 4, groove_border, r=2), Rect(1.5, 3, 21, 2, groove, r=1)])
        art.write(out, "Images/OptionsDialog/slider_horizontal_thumb_" + state, 11, 21,
                  [Rect(0.5, 0.5, 10, 20, thumb_border, r=2.5), Rect(1.5, 1.5, 8, 18, thumb, r=1.5),
                   Rect(3.5, 6, 4, 1, thumb_border), Rect(3.5, 10, 4, 1, thumb_border),
                   Rect(3.5, 14, 4, 1, thumb_border)])


def scroll_arrows(out):
    colors = {"Normal": GREY, "Hover": TEAL_LIGHT, "Pressed": TEAL_DARK, "Disabled": GREY_LIGHT}
    for state, color in colors.items():
        art.write(out, "Images/ScrollBar/Up-" + state, 16, 16, [Polygon([(4, 10), (12, 10), (8, 5.5)], color)])
        art.write(out, "Images/ScrollBar/Down-" + state, 16, 16, [Polygon([(4, 6), (12, 6), (8, 10.5)], color)])
        art.write(out, "Images/ScrollBar/Left-" + state, 16, 16, [Polygon([(10, 4), (10, 12), (5.5, 8)], color)])
        art.write(out, "Images/ScrollBar/Right-" + state, 16, 16, [Polygon([(6, 4), (6, 12), (10.5, 8)], color)])


def main():
    out = sys.argv[1]
    slider(out)
    scroll_arrows(out)
    lines = ["<!DOCTYPE RCC>", '<RCC version="1.0">', '  <qresource prefix="/">']
    lines += ["    <file>%s</file>" % name for name in sorted(art.WRITTEN)]
    lines += ["  </qresource>", "</RCC>"]
    with open(os.path.join(out, "WidgetsArtwork.qrc"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
