#!/bin/bash
# Checks signing as the build's last step, in a configured build folder of the
# program (MinSizeRel, without the tests) whose unsigned VANTORIX-Setup.exe is the
# reference a reproducible build gave. With a throwaway authority and publisher
# made by tests/support/servers/test-authority.mjs it signs the program, once with a PEM
# certificate chain and a password-protected key, once with a PKCS#12 file, and
# verifies each against that authority with osslsigncode: SHA-256, the product
# name and website in the signature, the password nowhere in the cache or the
# build's output. Half-given settings must stop the configure with a message
# that names what is missing. Without settings the program is unsigned again
# and byte-identical to the reference. Prints one line per check.
#   tools/check_signing.sh BUILD_FOLDER REFERENCE_EXE
set -euo pipefail
build=$(realpath "$1")
reference=$(realpath "$2")
cd "$(dirname "$0")/.."
scratch=$(mktemp -d /tmp/vantorix-signing.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
program=$build/VANTORIX-Setup.exe
source=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")
website=$(sed -n 's/^VANTORIX_WEBSITE:STRING=//p' "$build/CMakeCache.txt")
source tools/check_report.sh

# The authority, the publisher's certificate, and the publisher's key under a
# password (only in a file), as PEM and as PKCS#12.
node --input-type=module - "$scratch/authority" <<'EOF'
import { createTestAuthority } from "./tests/support/servers/test-authority.mjs";
const authority = await createTestAuthority(process.argv[2], "VANTORIX Signing Test Root");
await authority.issueCodeSigning({
  organization: "VANTORIX Tests",
  commonName: "VANTORIX Test Publisher",
});
EOF
root=$scratch/authority/root.pem
cert=$scratch/authority/issued-1.pem
password="pw-$(od -An -N8 -tx1 /dev/urandom | tr -d ' \n')"
printf '%s\n' "$password" >"$scratch/password"
openssl pkey -in "$scratch/authority/issued-1.key" -aes-256-cbc -passout "file:$scratch/password" \
  -out "$scratch/signer.key"
cat "$cert" "$root" >"$scratch/chain.pem"
openssl pkcs12 -export -in "$cert" -inkey "$scratch/authority/issued-1.key" -certfile "$root" \
  -passout "file:$scratch/password" -out "$scratch/signer.p12"

no_signing=(-DVANTORIX_SIGN_CERT= -DVANTORIX_SIGN_KEY= -DVANTORIX_SIGN_PASSWORD_FILE=
  -DVANTORIX_SIGN_TIMESTAMP_URL=)
configure() { cmake -S "$source" -B "$build" "$@" >>"$scratch/output.log" 2>&1; }
make_program() { make -C "$build" --no-print-directory VERBOSE=1 vantorix_setup >>"$scratch/output.log" 2>&1; }
verified() { osslsigncode verify -CAfile "$root" -in "$program" >"$scratch/verify.txt" 2>&1; }
names_product() {
  grep -qx 'Text description: VANTORIX Setup' <(sed 's/^[[:space:]]*//' "$scratch/verify.txt") &&
    grep -qxF "URL description: $website" <(sed 's/^[[:space:]]*//' "$scratch/verify.txt")
}
sha256_digest() { grep -q 'Message digest algorithm: SHA256' "$scratch/verify.txt"; }
password_kept_secret() {
  not grep -qrF "$password" "$build/CMakeCache.txt" "$scratch/output.log" "$build/setup/CMakeFiles"
}
unsigned_is_reference() { cmp -s "$build/unsigned/VANTORIX-Setup.exe" "$reference"; }

for form in pem pkcs12; do
  if [ "$form" = pem ]; then
    settings=(-DVANTORIX_SIGN_CERT="$scratch/chain.pem" -DVANTORIX_SIGN_KEY="$scratch/signer.key")
  else
    settings=(-DVANTORIX_SIGN_CERT="$scratch/signer.p12" -DVANTORIX_SIGN_KEY=)
  fi
  if configure "${no_signing[@]}" "${settings[@]}" -DVANTORIX_SIGN_PASSWORD_FILE="$scratch/password" &&
    make_program; then
    check "$form: the build signs the program, verified against the test authority" verified
    check "$form: the signature's digest is SHA-256" sha256_digest
    check "$form: the signature names the product and the website ($website)" names_product
    check "$form: the unsigned program beside it is the reproducible one" unsigned_is_reference
    check "$form: the password is in no command line, build output or cache" password_kept_secret
  else
    tail -20 "$scratch/output.log"
    fail "$form: configure and build with signing settings"
  fi
done

# Half-given settings: each must fail the configure and say what is missing.
while IFS='|' read -r what setting expected; do
  : >"$scratch/output.log"
  if configure "${no_signing[@]}" "$setting"; then
    fail "$what: the configure went through"
  else
    check "$what: the configure fails naming $expected" grep -q "$expected" "$scratch/output.log"
  fi
done <<EOF
a certificate without its key|-DVANTORIX_SIGN_CERT=$scratch/chain.pem|VANTORIX_SIGN_KEY names no key
a key without a certificate|-DVANTORIX_SIGN_KEY=$scratch/signer.key|VANTORIX_SIGN_KEY is set, but VANTORIX_SIGN_CERT
a password file alone|-DVANTORIX_SIGN_PASSWORD_FILE=$scratch/password|VANTORIX_SIGN_PASSWORD_FILE is set
EOF

# No settings: the program of the same build folder is unsigned and the reference.
if configure "${no_signing[@]}" && make_program; then
  check "unsigned: the program carries no signature" not verified
  check "unsigned: the program is byte-identical to the reproducible build" cmp -s "$program" "$reference"
else
  tail -20 "$scratch/output.log"
  fail "unsigned: configure and build without signing settings"
fi

finish "signing"
