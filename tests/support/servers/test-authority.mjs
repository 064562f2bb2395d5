// A throwaway certificate authority for the runtime gate's tests, made with
// openssl at test time: it issues the local HTTPS servers' certificates and
// the code-signing certificates that osslsigncode signs test downloads with.
// A prefix trusts it only when a test says so (trustAuthority).
import { execFile, spawn } from "node:child_process";
import { copyFileSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { promisify } from "node:util";
import { buildDir, windowsPath } from "../wine/wine-prefix.mjs";

const run = promisify(execFile);

/**
 * Makes a new root authority in `folder` (created if missing).
 * @returns {Promise<TestAuthority>}
 */
export async function createTestAuthority(folder, name = "VANTORIX Test Root") {
  mkdirSync(folder, { recursive: true });
  const authority = new TestAuthority(folder, name);
  await authority.create();
  return authority;
}

/**
 * The authority whose root a build made once and built into its loopback
 * test program (`signerRoot` in loopback.json), with its key and certificate
 * copied into `folder`, where what it issues goes.
 * @returns {TestAuthority}
 */
export function openBuildAuthority(rootFolder, folder) {
  mkdirSync(folder, { recursive: true });
  const authority = new TestAuthority(folder, "VANTORIX Test Signer Root");
  for (const name of ["root.key", "root.pem", "root.der"])
    copyFileSync(join(rootFolder, name), join(folder, name));
  return authority;
}

/**
 * Makes the prefix trust the authority's root, as an administrator would.
 * The helper's output goes nowhere: Wine services that the first program of
 * a session starts inherit it, and would keep a pipe open for ever.
 */
export async function trustAuthority(prefix, authority) {
  const helper = spawn(
    "wine",
    [
      join(buildDir, "test-programs", "trust-root", "trust-root.exe"),
      windowsPath(authority.derPath),
    ],
    {
      env: { ...process.env, ...prefix.env },
      stdio: "ignore",
    },
  );
  const code = await new Promise((resolve, reject) => {
    helper.on("error", reject);
    helper.on("exit", resolve);
  });
  if (code !== 0) throw new Error(`trust-root ended with status ${code}`);
}

export class TestAuthority {
  constructor(folder, name) {
    this.folder = folder;
    this.name = name;
    this.keyPath = join(folder, "root.key");
    /** The root certificate, PEM. */
    this.certPath = join(folder, "root.pem");
    /** The root certificate, DER (what Windows' stores take). */
    this.derPath = join(folder, "root.der");
    this.issued = 0;
  }

  async create() {
    await run("openssl", [
      "req",
      "-x509",
      "-newkey",
      "rsa:2048",
      "-nodes",
      "-days",
      "30",
      "-subj",
      `/O=VANTORIX Tests/CN=${this.name}`,
      "-addext",
      "basicConstraints=critical,CA:TRUE",
      "-addext",
      "keyUsage=critical,keyCertSign,cRLSign",
      "-keyout",
      this.keyPath,
      "-out",
      this.certPath,
    ]);
    await run("openssl", ["x509", "-in", this.certPath, "-outform", "DER", "-out", this.derPath]);
  }

  /**
   * A certificate for a local HTTPS server.
   * @returns {Promise<{ certPath: string, keyPath: string }>}
   */
  issueServer(hostName = "localhost") {
    return this.issue(`/CN=${hostName}`, [
      "basicConstraints=critical,CA:FALSE",
      "keyUsage=critical,digitalSignature,keyEncipherment",
      "extendedKeyUsage=serverAuth",
      `subjectAltName=DNS:${hostName},IP:127.0.0.1`,
    ]);
  }

  /**
   * A code-signing certificate issued to a publisher.
   * @param {{ organization?: string, commonName: string }} subject
   * @returns {Promise<{ certPath: string, keyPath: string }>}
   */
  issueCodeSigning({ organization, commonName }) {
    const parts = [];
    if (organization !== undefined) parts.push(`/O=${organization}`);
    parts.push(`/CN=${commonName}`);
    return this.issue(parts.join(""), [
      "basicConstraints=critical,CA:FALSE",
      "keyUsage=critical,digitalSignature",
      "extendedKeyUsage=codeSigning",
    ]);
  }

  async issue(subject, extensions) {
    const base = join(this.folder, `issued-${++this.issued}`);
    const paths = { keyPath: `${base}.key`, certPath: `${base}.pem` };
    const extensionsPath = `${base}.ext`;
    writeFileSync(extensionsPath, extensions.join("\n") + "\n");
    await run("openssl", [
      "req",
      "-new",
      "-newkey",
      "rsa:2048",
      "-nodes",
      "-subj",
      subject,
      "-keyout",
      paths.keyPath,
      "-out",
      `${base}.csr`,
    ]);
    await run("openssl", [
      "x509",
      "-req",
      "-in",
      `${base}.csr`,
      "-CA",
      this.certPath,
      "-CAkey",
      this.keyPath,
      "-set_serial",
      String(1000 + this.issued),
      "-days",
      "30",
      "-extfile",
      extensionsPath,
      "-out",
      paths.certPath,
    ]);
    return paths;
  }

  /**
   * Signs a Windows program with a certificate of this authority (SHA-256,
   * no time stamp), the chain up to the root included.
   */
  async sign(inputExe, outputExe, signer) {
    const chainPath = `${signer.certPath}.chain`;
    writeFileSync(chainPath, readFileSync(signer.certPath) + readFileSync(this.certPath));
    await run("osslsigncode", [
      "sign",
      "-certs",
      chainPath,
      "-key",
      signer.keyPath,
      "-h",
      "sha256",
      "-n",
      "Test bootstrapper",
      "-in",
      inputExe,
      "-out",
      outputExe,
    ]);
  }
}
