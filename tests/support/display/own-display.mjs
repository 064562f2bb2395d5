// A virtual X display of the test file's own: its Wine windows, screenshots
// and synthetic input meet no other test file's, so test files that share
// nothing else can run side by side.
import { spawn } from "node:child_process";

/**
 * Starts Xvfb on a free display number and makes it this process's DISPLAY
 * (programs started from here inherit it); it ends when the process does.
 * @param {{ width?: number, height?: number }} [size] the screen, 24 bits a pixel
 */
export async function ownDisplay({ width = 1280, height = 1024 } = {}) {
  const server = spawn(
    "Xvfb",
    ["-displayfd", "3", "-screen", "0", `${width}x${height}x24`, "-nolisten", "tcp"],
    { stdio: ["ignore", "ignore", "pipe", "pipe"] },
  );
  let said = "";
  server.stderr.on("data", (d) => (said += d));
  const number = await new Promise((resolve, reject) => {
    let text = "";
    server.stdio[3].on("data", (d) => {
      text += d;
      if (text.includes("\n")) resolve(text.trim());
    });
    server.on("error", reject);
    server.on("exit", (code) => reject(new Error(`Xvfb ended with status ${code}: ${said}`)));
  });
  server.stdio[3].destroy();
  server.stderr.destroy();
  server.unref();
  process.on("exit", () => server.kill());
  process.env.DISPLAY = `:${number}`;
}
