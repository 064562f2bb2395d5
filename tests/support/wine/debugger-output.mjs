// What a Windows program under Wine wrote to the debugger output: the setup
// program says there, and only there, why it gave up. Wine 8 writes each
// OutputDebugStringW call (turned into OutputDebugStringA's narrow text) as a
// warning of its "seh" channel, which this environment turns on.
import assert from "node:assert/strict";

/** Variables for a program whose debugger output a test reads. */
export const DEBUGGER_OUTPUT = { WINEDEBUG: "warn+seh" };

// `0094:warn:seh:OutputDebugStringA "text\n"`, the text escaped as Wine's
// debug strings are (backslash escapes, \xNN for bytes beyond ASCII).
const LINE = /:warn:seh:OutputDebugStringA "((?:[^"\\]|\\.)*)"/;

function unescape(text) {
  return text.replace(/\\(x[0-9a-fA-F]{2}|.)/g, (_, e) => {
    if (e.startsWith("x")) return String.fromCharCode(parseInt(e.slice(1), 16));
    return { n: "\n", r: "\r", t: "\t" }[e] ?? e;
  });
}

/**
 * The debugger output lines of a run, in order, without their line breaks.
 * @param {string[]} output the run's stdout and stderr pieces
 * @returns {string[]}
 */
export function debuggerLines(output) {
  return output
    .join("")
    .split("\n")
    .map((line) => LINE.exec(line))
    .filter(Boolean)
    .map((match) => unescape(match[1]).replace(/\n$/, ""));
}

/**
 * The reason a run gave in its one line of debugger output, after `where`
 * (the program's name and the step that failed), which the line must begin
 * with.
 * @param {string[]} output the run's stdout and stderr pieces
 * @param {string} where
 * @returns {string}
 */
export function soleReason(output, where) {
  const said = debuggerLines(output);
  assert.equal(said.length, 1, JSON.stringify(said));
  assert.ok(said[0].startsWith(where), said[0]);
  return said[0].slice(where.length);
}
