#!/usr/bin/env python3
"""Packs the application image into the form the setup program carries.
The setup page is carried in the same form.

    carry_image.py IMAGE OUT

OUT holds, in this order:
  - the image's length in bytes, eight bytes, least significant first;
  - the LZMA2 dictionary property byte;
  - a raw LZMA2 stream, ended by its end marker, of the image after the x86
    branch converter (relative call and jump targets made absolute, so that
    repeated calls of one function look alike);
  - the image's CRC-32, four bytes, least significant first.

The settings are the strongest that pay on real program code: LZMA2's
extreme preset 9 with four literal context bits (0.3 % smaller than the
default three on a 9 MB application; the position bits' default of two and no
literal position bits were best). The dictionary covers the whole image, so
any match in it can be used; the program decodes into one buffer of the
image's size and allocates no dictionary. liblzma's encoder is deterministic:
the same image always gives the same bytes.

The stream is decoded here once more and compared with the image, so that a
build never carries what does not unpack. Only the standard library is used.
"""
import binascii
import lzma
import struct
import sys
from pathlib import Path

SMALLEST_DICTIONARY = 4096


def dictionary_property(size: int) -> int:
    """The smallest LZMA2 dictionary that holds `size` bytes, as its property
    byte: property p stands for (2 | p % 2) << (p // 2 + 11) bytes."""
    prop = 0
    while (2 | prop % 2) << (prop // 2 + 11) < max(size, SMALLEST_DICTIONARY):
        prop += 1
    return prop


def filters(prop: int) -> list:
    dictionary = (2 | prop % 2) << (prop // 2 + 11)
    return [{"id": lzma.FILTER_X86},
            {"id": lzma.FILTER_LZMA2, "preset": 9 | lzma.PRESET_EXTREME,
             "dict_size": dictionary, "lc": 4, "lp": 0, "pb": 2}]


def main() -> None:
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    image, out = Path(sys.argv[1]), Path(sys.argv[2])
    data = image.read_bytes()
    prop = dictionary_property(len(data))
    stream = lzma.compress(data, format=lzma.FORMAT_RAW, filters=filters(prop))
    if lzma.decompress(stream, format=lzma.FORMAT_RAW, filters=filters(prop)) != data:
        sys.exit(f"the LZMA2 stream made for {image} does not unpack to it")
    packed = (struct.pack("<QB", len(data), prop) + stream +
              struct.pack("<I", binascii.crc32(data)))
    # Written under another name first: an interrupted build leaves no
    # half-written file that make would take as up to date.
    partial = out.with_name(out.name + ".partial")
    partial.write_bytes(packed)
    partial.replace(out)


if __name__ == "__main__":
    main()
