// The publisher check of the downloaded bootstrapper, run by our probe in a
// prefix that trusts one test authority: which signed programs pass as
// Microsoft Corporation's, and that the file cannot be changed, deleted or
// renamed while it is held for the check.
import assert from "node:assert/strict";
import {
  copyFileSync,
  existsSync,
  mkdtempSync,
  readFileSync,
  rmSync,
  writeFileSync,
} from "node:fs";
import { createHash, sign } from "node:crypto";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { createTestAuthority, trustAuthority } from "../support/servers/test-authority.mjs";
import { buildDir, createTestPrefix, windowsPath } from "../support/wine/wine-prefix.mjs";

const probe = join(buildDir, "test-programs", "probe-signature", "probe-signature.exe");
const MICROSOFT = "Microsoft Corporation";
const SHARING_VIOLATION = 32;

let prefix;
let folder;
let trusted;
let untrusted;
// Any unsigned Windows program of ours serves as the program to sign.
const unsignedProgram = () => join(folder, "unsigned.exe");

before(async () => {
  folder = mkdtempSync(join(tmpdir(), "vx-signature-"));
  copyFileSync(probe, unsignedProgram());
  [prefix, trusted, untrusted] = await Promise.all([
    createTestPrefix({ runtime: false }),
    createTestAuthority(join(folder, "trusted")),
    createTestAuthority(join(folder, "untrusted"), "VANTORIX Untrusted Root"),
  ]);
  await trustAuthority(prefix, trusted);
});
after(async () => {
  await prefix?.remove();
  if (folder) rmSync(folder, { recursive: true, force: true });
});

const named = (name) => ({ organization: name, commonName: name });

let signed = 0;
/** A copy of the unsigned program signed by `authority` for `subject`. */
async function signedBy(authority, subject) {
  const output = join(folder, `signed-${++signed}.exe`);
  await authority.sign(unsignedProgram(), output, await authority.issueCodeSigning(subject));
  return output;
}

/** The SHA-256 of an authority's root certificate, as a test build names its root. */
const rootHash = (authority) =>
  createHash("sha256").update(readFileSync(authority.derPath)).digest("hex");

/**
 * Runs the probe on `file` in the prefix; its one JSON line. Unless `root`
 * is null (the program's own trust: Microsoft's root alone), the chain must
 * end in the root of that authority, as in the loopback test build.
 */
async function check(file, publisher = MICROSOFT, options = [], root = trusted) {
  const pinned = root ? ["--test-root", rootHash(root)] : [];
  const { stdout } = await prefix.exec("wine", [
    probe,
    windowsPath(file),
    publisher,
    ...pinned,
    ...options,
  ]);
  return JSON.parse(stdout.trim());
}

/**
 * A copy of the unsigned program signed with a certificate whose O and CN are
 * `name`, which holds a NUL: openssl cannot put one into a subject, so the
 * certificate is issued with "#" in its place, that byte is set to NUL in its
 * signed part, and the authority signs the changed part anew.
 */
async function signedWithNulInName(authority, name) {
  const stand = name.replace("\0", "#");
  const issued = await authority.issueCodeSigning(named(stand));
  const der = Buffer.from(
    readFileSync(issued.certPath, "latin1").replace(/-----[^-]+-----|\s/g, ""),
    "base64",
  );
  // SEQUENCE { tbsCertificate, signatureAlgorithm, BIT STRING signature }, each with a two-byte length.
  const tbs = der.subarray(4, 8 + der.readUInt16BE(6));
  for (let at = tbs.indexOf(stand); at >= 0; at = tbs.indexOf(stand, at + 1))
    tbs[at + name.indexOf("\0")] = 0;
  const signature = sign("sha256", tbs, readFileSync(authority.keyPath));
  signature.copy(der, der.length - signature.length);
  const certPath = `${issued.certPath}.nul.pem`;
  writeFileSync(
    certPath,
    `-----BEGIN CERTIFICATE-----\n${der.toString("base64").replace(/.{64}/g, "$&\n")}\n-----END CERTIFICATE-----\n`,
  );
  const output = join(folder, `signed-${++signed}.exe`);
  await authority.sign(unsignedProgram(), output, { certPath, keyPath: issued.keyPath });
  return output;
}

const microsoft = { organization: MICROSOFT, commonName: MICROSOFT };

describe("publishers: accepted only when signed under a trusted root for exactly the publisher", () => {
  // refused: a pattern for the message, which names what failed.
  const cases = [
    {
      name: "O and CN Microsoft Corporation, trusted root",
      make: () => signedBy(trusted, microsoft),
    },
    {
      name: "O Microsoft Corporation with another CN",
      make: () => signedBy(trusted, { organization: MICROSOFT, commonName: "Microsoft Windows" }),
    },
    {
      name: "CN Microsoft Corporation without O",
      make: () => signedBy(trusted, { commonName: MICROSOFT }),
    },
    {
      name: "the publisher asked for is the one compared",
      make: () => signedBy(trusted, named("Contoso Ltd")),
      publisher: "Contoso Ltd",
    },
    {
      name: "unsigned",
      make: async () => unsignedProgram(),
      refused: /the signature does not verify: .*\(0x800B0100\)/,
    },
    {
      name: "another publisher",
      make: () => signedBy(trusted, named("Contoso Ltd")),
      refused: /issued to O="Contoso Ltd", CN="Contoso Ltd", not to "Microsoft Corporation"/,
    },
    ...[
      "Microsoft Corporation Evil Ltd",
      "Not Microsoft Corporation",
      "Microsoft Corp",
      "microsoft corporation",
      "MICROSOFT CORPORATION",
      "Microsoft Corporation ",
      "Microsoft  Corporation",
    ].map((name) => ({
      name: `near miss ${JSON.stringify(name)}`,
      make: () => signedBy(trusted, named(name)),
      refused: /the signing certificate is issued to/,
    })),
    {
      name: 'near miss "Microsoft Corporation\\0Evil Ltd" (a NUL inside)',
      make: () => signedWithNulInName(trusted, "Microsoft Corporation\0Evil Ltd"),
      refused: /the signing certificate is issued to O="Microsoft Corporation\u0000Evil Ltd"/,
    },
    {
      name: "Microsoft Corporation under a root the prefix does not trust",
      make: () => signedBy(untrusted, microsoft),
      refused: /certificate chain is not trusted: .*\(0x800B0109\)/,
    },
    {
      name: "one byte of the program changed after signing",
      make: async () => {
        const bytes = readFileSync(await signedBy(trusted, microsoft));
        bytes[bytes.length >> 1] ^= 0x01; // inside a section, well before the signature
        const changed = join(folder, "changed.exe");
        writeFileSync(changed, bytes);
        return changed;
      },
      refused: /the signature does not verify: .*\(0x80096010\)/,
    },
    {
      name: "a Microsoft Corporation certificate for servers, not for code",
      make: async () => {
        const output = join(folder, "server-certificate.exe");
        const serverOnly = await trusted.issue(
          "/O=Microsoft Corporation/CN=Microsoft Corporation",
          [
            "basicConstraints=critical,CA:FALSE",
            "keyUsage=critical,digitalSignature",
            "extendedKeyUsage=serverAuth",
          ],
        );
        await trusted.sign(unsignedProgram(), output, serverOnly);
        return output;
      },
      refused: /not meant for signing code/,
    },
  ];

  for (const { name, make, publisher = MICROSOFT, refused } of cases) {
    test(`${refused ? "refused" : "accepted"}: ${name}`, async () => {
      const outcome = await check(await make(), publisher);
      if (refused) {
        assert.equal(outcome.ok, false);
        assert.match(outcome.message, refused);
      } else {
        assert.deepEqual(outcome, { ok: true, message: "" });
      }
    });
  }
});

describe("roots: the program trusts Microsoft's alone, a test build exactly its own", () => {
  test("the program refuses Microsoft Corporation signed by a test authority the machine trusts", async () => {
    const outcome = await check(await signedBy(trusted, microsoft), MICROSOFT, [], null);
    assert.equal(outcome.ok, false);
    // Wine's crypt32 evaluates the policy as Windows does: it knows
    // Microsoft's root keys, and the test root is none of them.
    assert.match(
      outcome.message,
      /the signer's certificate chain does not end in Microsoft's root: .*\(0x800B0109\)/,
    );
  });
  test("a test build refuses a root the machine trusts that is not the one built into it", async () => {
    const outcome = await check(await signedBy(trusted, microsoft), MICROSOFT, [], untrusted);
    assert.equal(outcome.ok, false);
    assert.match(outcome.message, /does not end in the test root/);
  });
});

describe("the file verified is the one held open", () => {
  test("the provider reads through the handle, whatever the path names", async () => {
    const good = await signedBy(trusted, microsoft);
    const viaUnsignedPath = await check(good, MICROSOFT, [
      "--path",
      windowsPath(unsignedProgram()),
    ]);
    assert.deepEqual(viaUnsignedPath, { ok: true, message: "" });
    const viaSignedPath = await check(unsignedProgram(), MICROSOFT, ["--path", windowsPath(good)]);
    assert.equal(viaSignedPath.ok, false);
    assert.match(viaSignedPath.message, /\(0x800B0100\)/);
  });

  test("while the gate holds its download, it cannot be opened for writing, deleted or renamed", async () => {
    const signed = await signedBy(trusted, microsoft);
    const outcome = await check(signed, MICROSOFT, ["--hold"]);
    assert.equal(outcome.ok, true, outcome.message);
    assert.deepEqual(outcome.held, {
      write: SHARING_VIOLATION,
      delete: SHARING_VIOLATION,
      rename: SHARING_VIOLATION,
      goneAfterRelease: true,
    });
    assert.equal(existsSync(`${signed}.held.exe.swapped`), false);
    assert.equal(existsSync(`${signed}.held.exe`), false, "removed once let go");
  });
});
