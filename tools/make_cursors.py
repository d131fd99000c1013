#!/usr/bin/env python3
"""Writes the four mouse-cursor drawings of the cursor box into resources/cursors/.

Each is a 32 x 32 SVG in the single icon placeholder colour #00E5FF, which the editor replaces by the
source's colour before it renders the cursor; strokes are 2 units wide, the pencil is filled.

  particle_crosshair_cursor.svg   four crosshair arms around a free centre, and a dot in the centre
  potential_doublewell_cursor.svg a dashed vertical axis and a W-shaped double-well curve
  draw_cursor.svg                 a filled pencil pointing to the lower left (its tip is the hotspot)
  wave_spark_cursor.svg           a flat line with a single pulse in the middle

Python 3 standard library only. Usage: tools/make_cursors.py [output folder]
(default: resources/cursors beside tools/). The build embeds them as particle_crosshair_cursor_svg etc.
"""

import pathlib
import sys

COLOUR = "#00E5FF"

HEADER = '<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">\n'
FOOTER = "</svg>\n"


def stroke(body):
    return '  <g fill="none" stroke="%s" stroke-width="2" stroke-linecap="round">\n%s  </g>\n' % (COLOUR, body)


CURSORS = {
    "particle_crosshair_cursor.svg": stroke(
        '    <line x1="16" y1="2" x2="16" y2="11"/>\n'
        '    <line x1="16" y1="21" x2="16" y2="30"/>\n'
        '    <line x1="2" y1="16" x2="11" y2="16"/>\n'
        '    <line x1="21" y1="16" x2="30" y2="16"/>\n'
    ) + '  <circle cx="16" cy="16" r="2" fill="%s"/>\n' % COLOUR,
    "potential_doublewell_cursor.svg": stroke(
        '    <line x1="16" y1="2" x2="16" y2="30" stroke-dasharray="3 3"/>\n'
        '    <path d="M2 6 C5 6 6 26 9.5 26 C13 26 13 14 16 14 C19 14 19 26 22.5 26 C26 26 27 6 30 6"/>\n'
    ),
    "draw_cursor.svg": (
        '  <path fill="%s" d="M1 31 L3 23 L23 3 L29 9 L9 29 Z M21 5 L27 11 L29 9 L23 3 Z"/>\n' % COLOUR
    ),
    "wave_spark_cursor.svg": stroke(
        '    <path d="M2 16 L12 16 L14 6 L16 26 L18 10 L20 16 L30 16"/>\n'
    ),
}


def main():
    folder = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent / "resources" / "cursors"
    folder.mkdir(parents=True, exist_ok=True)
    for name, body in CURSORS.items():
        (folder / name).write_text(HEADER + body + FOOTER)
    print("wrote %d cursors to %s" % (len(CURSORS), folder))


if __name__ == "__main__":
    main()
