#include <cctype>
#include <cstdio>
#include <cstring>
#include <span>
#include <vector>

#include "common/handles.h"
#include "common/result.h"
#include "common/system_library.h"
#include "common/text.h"
#include "gate/signing_certificate.h"

namespace vx {
namespace {

// crypt32.dll is not among the KnownDLLs, so it is looked up in the system
// folder rather than linked.
template <class Function>
Function crypt32(const char* name) {
  return systemFunction<Function>(L"crypt32.dll", name);
}

using ChainPolicyFunction = BOOL(WINAPI*)(LPCSTR, PCCERT_CHAIN_CONTEXT, PCERT_CHAIN_POLICY_PARA,
                                          PCERT_CHAIN_POLICY_STATUS);
using HashCertificateFunction = BOOL(WINAPI*)(LPCWSTR, DWORD, void*, const BYTE*, DWORD, BYTE*,
                                              DWORD*);
using ValidUsagesFunction = BOOL(WINAPI*)(DWORD, PCCERT_CONTEXT*, int*, LPSTR*, DWORD*);
using DecodeFunction = BOOL(WINAPI*)(DWORD, LPCSTR, const BYTE*, DWORD, DWORD, PCRYPT_DECODE_PARA,
                                     void*, DWORD*);

Status missing(const char* function) {
  return Status::failure(std::string("crypt32.dll offers no ") + function);
}

struct SubjectName {
  const char* label;  // "O" or "CN"
  std::string value;
};

const char* labelOf(const char* oid) {
  if (std::strcmp(oid, szOID_ORGANIZATION_NAME) == 0)
    return "O";
  if (std::strcmp(oid, szOID_COMMON_NAME) == 0)
    return "CN";
  return nullptr;
}

// The value's own length counts, so a name with a NUL inside never passes
// for its first part. Windows leaves the terminating NUL out of that length
// as documented; Wine's crypt32 counts it, so one at the end is dropped.
std::string textOf(const CERT_RDN_VALUE_BLOB& value) {
  std::wstring_view text(reinterpret_cast<const wchar_t*>(value.pbData),
                         value.cbData / sizeof(wchar_t));
  if (!text.empty() && text.back() == L'\0')
    text.remove_suffix(1);
  return toUtf8(text);
}

// The organisation and common names of the certificate's subject, in their
// order; names of other kinds and values that are not text are left out.
Result<std::vector<SubjectName>> subjectNames(PCCERT_CONTEXT certificate) {
  static const auto decode = crypt32<DecodeFunction>("CryptDecodeObjectEx");
  if (!decode)
    return missing("CryptDecodeObjectEx");
  CERT_NAME_INFO* info = nullptr;
  DWORD size = 0;
  const CERT_NAME_BLOB& subject = certificate->pCertInfo->Subject;
  if (!decode(X509_ASN_ENCODING, X509_UNICODE_NAME, subject.pbData, subject.cbData,
              CRYPT_DECODE_ALLOC_FLAG, nullptr, &info, &size))
    return lastErrorFailure({"reading the subject of the signing certificate"});
  LocalMem owner(info);
  std::vector<SubjectName> names;
  for (const CERT_RDN& rdn : std::span(info->rgRDN, info->cRDN)) {
    for (const CERT_RDN_ATTR& attribute : std::span(rdn.rgRDNAttr, rdn.cRDNAttr)) {
      const char* label = labelOf(attribute.pszObjId);
      if (label && IS_CERT_RDN_CHAR_STRING(attribute.dwValueType))
        names.push_back({label, textOf(attribute.Value)});
    }
  }
  return names;
}

// O="...", CN="..." for the message of a refused publisher.
std::string describe(const std::vector<SubjectName>& names) {
  std::string text;
  for (const SubjectName& name : names)
    text += (text.empty() ? "" : ", ") + std::string(name.label) + "=\"" + name.value + "\"";
  return text.empty() ? "a subject without organisation or common name" : text;
}

// The root that the chain's first simple chain ends in.
PCCERT_CONTEXT rootOf(PCCERT_CHAIN_CONTEXT chain) {
  if (chain->cChain == 0 || chain->rgpChain[0]->cElement == 0)
    return nullptr;
  const CERT_SIMPLE_CHAIN& simple = *chain->rgpChain[0];
  return simple.rgpElement[simple.cElement - 1]->pCertContext;
}

Result<std::string> sha256Of(PCCERT_CONTEXT certificate) {
  static const auto hash = crypt32<HashCertificateFunction>("CryptHashCertificate2");
  if (!hash)
    return missing("CryptHashCertificate2");
  BYTE digest[32];
  DWORD size = sizeof digest;
  if (!hash(BCRYPT_SHA256_ALGORITHM, 0, nullptr, certificate->pbCertEncoded,
            certificate->cbCertEncoded, digest, &size) ||
      size != sizeof digest)
    return lastErrorFailure({"hashing the root of the signer's chain"});
  std::string hex;
  for (BYTE b : digest) {
    char two[3];
    std::snprintf(two, sizeof two, "%02x", b);
    hex += two;
  }
  return hex;
}

// Asks the system's Microsoft-root policy about the chain. Its application
// root flag lets "Microsoft Root Certificate Authority 2011", under which
// Microsoft signs its programs today, count as well.
Result<DWORD> microsoftRootVerdict(PCCERT_CHAIN_CONTEXT chain) {
  static const auto verifyPolicy = crypt32<ChainPolicyFunction>("CertVerifyCertificateChainPolicy");
  if (!verifyPolicy)
    return missing("CertVerifyCertificateChainPolicy");
  CERT_CHAIN_POLICY_PARA policy{};
  policy.cbSize = sizeof policy;
  policy.dwFlags = MICROSOFT_ROOT_CERT_CHAIN_POLICY_CHECK_APPLICATION_ROOT_FLAG;
  CERT_CHAIN_POLICY_STATUS status{};
  status.cbSize = sizeof status;
  if (!verifyPolicy(CERT_CHAIN_POLICY_MICROSOFT_ROOT, chain, &policy, &status))
    return lastErrorFailure({"asking whether the signer's chain ends in Microsoft's root"});
  return status.dwError;
}

bool sameHex(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

}  // namespace

bool rootAccepted(const SignerRoot& wanted, bool microsoftRoot, std::string_view rootSha256) {
  if (wanted.testRootSha256.empty())
    return microsoftRoot;
  return sameHex(wanted.testRootSha256, rootSha256);
}

Status checkSignerRoot(PCCERT_CHAIN_CONTEXT chain, const SignerRoot& wanted) {
  PCCERT_CONTEXT root = chain ? rootOf(chain) : nullptr;
  if (!root)
    return Status::failure("the signer's certificate chain names no root");
  if (wanted.testRootSha256.empty()) {
    Result<DWORD> verdict = microsoftRootVerdict(chain);
    if (!verdict.ok())
      return verdict.failure();
    if (rootAccepted(wanted, verdict.value() == ERROR_SUCCESS, {}))
      return Status::success();
    return Status::failure("the signer's certificate chain does not end in Microsoft's root: " +
                           resultText(verdict.value()));
  }
  Result<std::string> rootSha256 = sha256Of(root);
  if (!rootSha256.ok())
    return rootSha256.failure();
  if (rootAccepted(wanted, false, rootSha256.value()))
    return Status::success();
  return Status::failure("the signer's certificate chain does not end in the test root");
}

std::string resultText(DWORD code) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08lX", static_cast<unsigned long>(code));
  return systemMessage(code) + " (" + hex + ")";
}

Status checkSignerChain(PCCERT_CHAIN_CONTEXT chain) {
  static const auto verifyPolicy = crypt32<ChainPolicyFunction>("CertVerifyCertificateChainPolicy");
  if (!verifyPolicy)
    return missing("CertVerifyCertificateChainPolicy");
  if (!chain)
    return Status::failure("the trust provider built no certificate chain for the signer");
  CERT_CHAIN_POLICY_PARA policy{};
  policy.cbSize = sizeof policy;
  policy.dwFlags = CERT_CHAIN_POLICY_IGNORE_ALL_NOT_TIME_VALID_FLAGS |
                   CERT_CHAIN_POLICY_IGNORE_ALL_REV_UNKNOWN_FLAGS;
  CERT_CHAIN_POLICY_STATUS status{};
  status.cbSize = sizeof status;
  if (!verifyPolicy(CERT_CHAIN_POLICY_BASE, chain, &policy, &status))
    return lastErrorFailure({"checking the signer's certificate chain"});
  if (status.dwError != ERROR_SUCCESS)
    return Status::failure("the signer's certificate chain is not trusted: " +
                           resultText(status.dwError));
  return Status::success();
}

Status checkCodeSigningUsage(PCCERT_CONTEXT certificate) {
  static const auto validUsages = crypt32<ValidUsagesFunction>("CertGetValidUsages");
  if (!validUsages)
    return missing("CertGetValidUsages");
  int count = 0;
  DWORD bytes = 0;
  if (!validUsages(1, &certificate, &count, nullptr, &bytes))
    return lastErrorFailure({"reading the usages of the signing certificate"});
  if (count == -1)  // no limits
    return Status::success();
  // The identifiers' texts follow their pointers in the same buffer.
  std::vector<LPSTR> buffer(bytes / sizeof(LPSTR) + 1);
  if (!validUsages(1, &certificate, &count, buffer.data(), &bytes))
    return lastErrorFailure({"reading the usages of the signing certificate"});
  for (LPSTR usage : std::span(buffer.data(), static_cast<size_t>(count))) {
    if (std::strcmp(usage, szOID_PKIX_KP_CODE_SIGNING) == 0)
      return Status::success();
  }
  return Status::failure("the signing certificate is not meant for signing code");
}

Status checkIssuedTo(PCCERT_CONTEXT certificate, std::string_view publisher) {
  Result<std::vector<SubjectName>> names = subjectNames(certificate);
  if (!names.ok())
    return names.failure();
  for (const SubjectName& name : names.value()) {
    if (name.value == publisher)
      return Status::success();
  }
  return Status::failure("the signing certificate is issued to " + describe(names.value()) +
                         ", not to \"" + std::string(publisher) + "\"");
}

}  // namespace vx
