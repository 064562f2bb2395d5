#!/usr/bin/env python3
"""Builds the program's icon resources from the logo drawing.

    make_icon.py LOGO_SVG RSVG_CONVERT OUT_DIR FIRST_ID SIZE...

The logo is set on a dark rounded tile (the page's background colour, so the
light drawing stays visible on a light Explorer background) and rendered once
per size with rsvg-convert. Each rendering becomes one RT_ICON resource,
written as icon-<id>.bin with ids counting up from FIRST_ID in the order of the
sizes: a PNG, which the system reads for an icon image of any size and which
is a fraction of an uncompressed bitmap's size. Every byte here is a byte the
setup program carries, so each image is encoded again, pixel for pixel, as
small as the standard library's zlib makes it. The group directory that ties
them together is written as icon-group.bin.
Only the standard library is used.
"""
import struct
import subprocess
import sys
import zlib
from pathlib import Path

TILE_COLOUR = "#08070F"


def framed_logo(logo_svg: str) -> str:
    """The logo drawing nested in a square tile of its own 64-unit grid."""
    body = logo_svg
    if body.lstrip().startswith("<?xml"):
        body = body[body.index("?>") + 2:]
    return (
        '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 64 64" '
        'width="64" height="64">\n'
        f'  <rect width="64" height="64" rx="14" fill="{TILE_COLOUR}"/>\n'
        '  <svg x="6" y="5" width="52" height="52" viewBox="0 0 64 64">\n'
        f"{body}\n"
        "  </svg>\n"
        "</svg>\n"
    )


def png_chunks(data: bytes):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    pos = 8
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        yield kind, data[pos + 8:pos + 8 + length]
        pos += 12 + length


def paeth(a: int, b: int, c: int) -> int:
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def predictor(kind: int, left: int, up: int, up_left: int) -> int:
    """What PNG filter `kind` predicts a byte from its three neighbours."""
    if kind == 0:
        return 0
    if kind == 1:
        return left
    if kind == 2:
        return up
    if kind == 3:
        return (left + up) // 2
    if kind == 4:
        return paeth(left, up, up_left)
    raise ValueError(f"unknown PNG filter {kind}")


def neighbours(line, previous, i: int, bpp: int):
    if i < bpp:
        return 0, previous[i], 0
    return line[i - bpp], previous[i], previous[i - bpp]


def unfilter(raw: bytes, width: int, height: int, bpp: int) -> list:
    """Undoes the per-row PNG filters; returns the rows of plain pixel bytes."""
    stride = width * bpp
    rows, previous, pos = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[pos], bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for i in range(stride):
            line[i] = (line[i] + predictor(kind, *neighbours(line, previous, i, bpp))) & 0xFF
        rows.append(bytes(line))
        previous = line
    return rows


def filtered(kind: int, row: bytes, previous: bytes, bpp: int) -> bytes:
    return bytes([kind]) + bytes(
        (row[i] - predictor(kind, *neighbours(row, previous, i, bpp))) & 0xFF
        for i in range(len(row)))


def filtered_rows(rows: list, bpp: int) -> list:
    """Each row filtered with each of the five kinds: one list of five per row."""
    table, previous = [], bytes(len(rows[0]))
    for row in rows:
        table.append([filtered(kind, row, previous, bpp) for kind in range(5)])
        previous = row
    return table


def candidate_streams(table: list):
    """Each row with the kind whose bytes lie nearest zero (the usual guess at
    what compresses best), then each kind throughout."""
    yield b"".join(min(lines, key=lambda line: sum(min(b, 256 - b) for b in line[1:]))
                   for lines in table)
    for kind in range(5):
        yield b"".join(lines[kind] for lines in table)


def png_chunk(kind: bytes, body: bytes) -> bytes:
    return struct.pack(">I", len(body)) + kind + body + struct.pack(
        ">I", zlib.crc32(kind + body) & 0xFFFFFFFF)


def encode_rgba(width: int, height: int, rows: list) -> bytes:
    """The smallest of a few encodings of the same pixels: rsvg-convert writes
    for speed, and every byte of the icon is carried by the program. Only the
    chunks an icon needs are written."""
    table = filtered_rows(rows, 4)
    idat = min((zlib.compress(stream, 9) for stream in candidate_streams(table)), key=len)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) + png_chunk(b"IDAT", idat) +
            png_chunk(b"IEND", b""))


def decode_rgba(png: bytes):
    """Width, height and top-down RGBA rows of an 8-bit RGBA, non-interlaced PNG."""
    header, idat = None, b""
    for kind, body in png_chunks(png):
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour != 6 or interlace != 0:
        raise ValueError(f"expected 8-bit RGBA without interlace, got {header}")
    return width, height, unfilter(zlib.decompress(idat), width, height, 4)


def group_directory(entries) -> bytes:
    """GRPICONDIR followed by one GRPICONDIRENTRY (14 bytes) per image; a
    size of 256 is written as 0, as the format requires."""
    out = struct.pack("<HHH", 0, 1, len(entries))
    for size, length, resource_id in entries:
        side = 0 if size >= 256 else size
        out += struct.pack("<BBBBHHIH", side, side, 0, 0, 1, 32, length, resource_id)
    return out


def main(argv) -> int:
    logo, rsvg, out_dir, first_id = Path(argv[1]), argv[2], Path(argv[3]), int(argv[4])
    sizes = [int(s) for s in argv[5:]]
    out_dir.mkdir(parents=True, exist_ok=True)
    tile = out_dir / "icon-tile.svg"
    tile.write_text(framed_logo(logo.read_text(encoding="utf-8")), encoding="utf-8")
    entries = []
    for offset, size in enumerate(sizes):
        png = subprocess.run([rsvg, "-w", str(size), "-h", str(size), "-f", "png", str(tile)],
                             check=True, stdout=subprocess.PIPE).stdout
        width, height, rows = decode_rgba(png)
        if (width, height) != (size, size):
            raise ValueError(f"rsvg-convert gave {width}x{height} for {size}")
        png = encode_rgba(width, height, rows)
        if decode_rgba(png)[2] != rows:
            raise ValueError(f"the {size} px image changed in encoding")
        resource_id = first_id + offset
        (out_dir / f"icon-{resource_id}.bin").write_bytes(png)
        entries.append((size, len(png), resource_id))
    (out_dir / "icon-group.bin").write_bytes(group_directory(entries))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
