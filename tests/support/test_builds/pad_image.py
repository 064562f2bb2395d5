#!/usr/bin/env python3
"""An application image of a chosen size for tests and benchmarks.

    pad_image.py PROGRAM FILLER SIZE OUT

OUT holds the first SIZE bytes of PROGRAM followed by FILLER: a program
that still runs (Windows ignores bytes after a program's last section) and
that packs like a real application, when FILLER is real program code such
as the build machine's own cmake executable. Random bytes or zeros would
pack far worse or far better than any program does. Only the standard
library is used.
"""
import sys
from pathlib import Path


def main() -> None:
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    program, filler = Path(sys.argv[1]).read_bytes(), Path(sys.argv[2]).read_bytes()
    size, out = int(sys.argv[3]), Path(sys.argv[4])
    image = (program + filler)[:size]
    if len(image) < size:
        sys.exit(f"{sys.argv[1]} and {sys.argv[2]} together are shorter than {size} bytes")
    out.write_bytes(image)


if __name__ == "__main__":
    main()
