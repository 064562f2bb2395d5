// Adds a certificate to the machine's trusted roots, so that a throwaway test
// authority vouches for the runtime tests' HTTPS servers and signed
// downloads inside a test prefix. Windows asks the user before it trusts a
// root for the current user alone; the machine's store asks nothing.
//
//   trust-root.exe <certificate.der>
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>
#include <wincrypt.h>

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fputs("usage: trust-root <certificate.der>\n", stderr);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::vector<unsigned char> der{std::istreambuf_iterator<char>(in), {}};
  if (der.empty()) {
    std::fputs("the certificate file is missing or empty\n", stderr);
    return 1;
  }
  HCERTSTORE store =
      CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_LOCAL_MACHINE, L"Root");
  if (!store) {
    std::fprintf(stderr, "cannot open the trusted roots: %lu\n", GetLastError());
    return 1;
  }
  const BOOL added = CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING, der.data(),
                                                      static_cast<DWORD>(der.size()),
                                                      CERT_STORE_ADD_REPLACE_EXISTING, nullptr);
  const DWORD error = GetLastError();
  CertCloseStore(store, 0);
  if (!added) {
    std::fprintf(stderr, "cannot add the certificate: %lu\n", error);
    return 1;
  }
  return 0;
}
