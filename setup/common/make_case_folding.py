#!/usr/bin/env python3
"""Writes the simple case folding table (statuses C and S) as a C++ source."""
import os
import sys

def main(source, target):
    pairs = []
    with open(source, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            code, status, mapping = (field.strip() for field in line.split(";")[:3])
            if status in ("C", "S"):
                pairs.append((int(code, 16), int(mapping, 16)))
    pairs.sort()
    rows = ",\n".join(f"    {{0x{a:X}, 0x{b:X}}}" for a, b in pairs)
    os.makedirs(os.path.dirname(target), exist_ok=True)
    with open(target, "w", encoding="utf-8") as out:
        out.write("// Generated from the Unicode character database; do not edit.\n")
        out.write('#include "common/case_folding_table.h"\n\nnamespace vx {\n\n')
        out.write(f"const CaseFold kCaseFolding[] = {{\n{rows}}};\n")
        out.write(f"const std::size_t kCaseFoldingSize = {len(pairs)};\n\n}}  // namespace vx\n")

if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
