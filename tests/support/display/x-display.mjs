// Screenshots of the X display the Wine windows are on (Xvfb in tests): what
// a user would see, frame and all, taken with xwd and kept as RGB rows.
import { execFile } from "node:child_process";
import { promisify } from "node:util";
import { encodePng } from "./png.mjs";

// xwd's file header: 25 big-endian 32-bit fields, then the window name, the
// colour map (12 bytes an entry) and the pixels.
function parseXwd(dump) {
  const field = (i) => dump.readUInt32BE(i * 4);
  const [headerSize, width, height, byteOrder] = [field(0), field(4), field(5), field(7)];
  const [bitsPerPixel, bytesPerLine, colours] = [field(11), field(12), field(19)];
  const masks = [field(14), field(15), field(16)];
  if (bitsPerPixel !== 24 && bitsPerPixel !== 32) {
    throw new Error(`display has ${bitsPerPixel} bits a pixel; start Xvfb with depth 24`);
  }
  const bytes = bitsPerPixel / 8;
  const start = headerSize + colours * 12;
  const rgb = Buffer.alloc(width * height * 3);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const at = start + y * bytesPerLine + x * bytes;
      const value = byteOrder === 0 ? dump.readUIntLE(at, bytes) : dump.readUIntBE(at, bytes);
      masks.forEach((mask, c) => {
        const shift = Math.log2(mask & -mask);
        rgb[(y * width + x) * 3 + c] = (value & mask) >>> shift;
      });
    }
  }
  return { width, height, rgb };
}

/**
 * The whole X display (DISPLAY) as it looks now.
 * @returns {Promise<{ width: number, height: number, rgb: Buffer,
 *   pixel: (x: number, y: number) => number[], png: () => Buffer }>}
 */
export async function captureDisplay() {
  const { stdout } = await promisify(execFile)("xwd", ["-root", "-silent"], {
    encoding: "buffer",
    maxBuffer: 64 * 1024 * 1024,
  });
  const picture = parseXwd(stdout);
  return {
    ...picture,
    pixel: (x, y) => [
      ...picture.rgb.subarray((y * picture.width + x) * 3, (y * picture.width + x) * 3 + 3),
    ],
    png: () => encodePng(picture),
  };
}
