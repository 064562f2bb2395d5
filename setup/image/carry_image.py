#!/usr/bin/env python3
"""Packs the application image into the form the setup program carries.

    carry_image.py ZOPFLI IMAGE OUT

OUT holds the image's length in bytes as eight bytes, least significant
first, followed by a zlib stream of the image (its Adler-32 check included).
The stream comes from zopfli, which finds a smaller deflate encoding than
zlib's own level 9 (for program code about three per cent) and which zlib
inflates like any other. Five iterations instead of zopfli's fifteen: nearly
all of that gain at half the time. zopfli is deterministic, so the same image
always gives the same bytes.

The stream is inflated here once more and compared with the image, so that a
build never carries what the program could not unpack. Only the standard
library is used.
"""
import struct
import subprocess
import sys
import zlib
from pathlib import Path


def zlib_stream(zopfli: str, image: Path) -> bytes:
    result = subprocess.run([zopfli, "--zlib", "--i5", "-c", str(image)],
                            check=True, stdout=subprocess.PIPE)
    return result.stdout


def main() -> None:
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    zopfli, image, out = sys.argv[1], Path(sys.argv[2]), Path(sys.argv[3])
    data = image.read_bytes()
    stream = zlib_stream(zopfli, image)
    if zlib.decompress(stream) != data:
        sys.exit(f"{zopfli} made a stream that does not inflate to {image}")
    packed = struct.pack("<Q", len(data)) + stream
    # Written under another name first: an interrupted build leaves no
    # half-written file that make would take as up to date.
    partial = out.with_name(out.name + ".partial")
    partial.write_bytes(packed)
    partial.replace(out)


if __name__ == "__main__":
    main()
