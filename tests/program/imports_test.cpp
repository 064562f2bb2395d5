// The built setup program's headers and import tables, read from the file:
// a 64-bit Windows GUI program whose every imported DLL is one the loader
// takes from its KnownDLLs, never from the folder the program lies in.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <doctest/doctest.h>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/text.h"
#include "support/fixtures/build_paths.h"
#include "support/fixtures/temp_dir.h"

namespace {

// A PE file, read-only, with its sections for mapping addresses to offsets.
class PeFile {
 public:
  explicit PeFile(std::string bytes) : bytes_(std::move(bytes)) {
    headers_ = read<DWORD>(offsetof(IMAGE_DOS_HEADER, e_lfanew));
    size_t sections =
        headers_ + offsetof(IMAGE_NT_HEADERS64, OptionalHeader) + fileHeader().SizeOfOptionalHeader;
    for (WORD i = 0; i < fileHeader().NumberOfSections; ++i)
      sections_.push_back(read<IMAGE_SECTION_HEADER>(sections + i * sizeof(IMAGE_SECTION_HEADER)));
  }

  bool hasSignatures() const {
    return read<WORD>(0) == IMAGE_DOS_SIGNATURE && read<DWORD>(headers_) == IMAGE_NT_SIGNATURE;
  }
  IMAGE_FILE_HEADER fileHeader() const {
    return read<IMAGE_FILE_HEADER>(headers_ + offsetof(IMAGE_NT_HEADERS64, FileHeader));
  }
  // Only meaningful once the magic says PE32+.
  IMAGE_OPTIONAL_HEADER64 optionalHeader() const {
    return read<IMAGE_OPTIONAL_HEADER64>(headers_ + offsetof(IMAGE_NT_HEADERS64, OptionalHeader));
  }
  WORD magic() const { return read<WORD>(headers_ + offsetof(IMAGE_NT_HEADERS64, OptionalHeader)); }

  // The DLL names of the ordinary and of the delay-load import tables.
  std::vector<std::string> importedDlls() const {
    std::vector<std::string> names =
        namesOf(IMAGE_DIRECTORY_ENTRY_IMPORT, sizeof(IMAGE_IMPORT_DESCRIPTOR),
                offsetof(IMAGE_IMPORT_DESCRIPTOR, Name));
    std::vector<std::string> delayed =
        namesOf(IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT, sizeof(IMAGE_DELAYLOAD_DESCRIPTOR),
                offsetof(IMAGE_DELAYLOAD_DESCRIPTOR, DllNameRVA));
    names.insert(names.end(), delayed.begin(), delayed.end());
    return names;
  }

 private:
  template <class T>
  T read(size_t offset) const {
    T value{};
    if (offset + sizeof(T) <= bytes_.size())
      std::memcpy(&value, bytes_.data() + offset, sizeof(T));
    return value;
  }

  // The file offset of a relative virtual address; 0 when no section holds it.
  size_t offsetOf(DWORD rva) const {
    for (const IMAGE_SECTION_HEADER& section : sections_) {
      DWORD size = std::max(section.Misc.VirtualSize, section.SizeOfRawData);
      if (rva >= section.VirtualAddress && rva < section.VirtualAddress + size)
        return rva - section.VirtualAddress + section.PointerToRawData;
    }
    return 0;
  }

  std::string textAt(DWORD rva) const {
    size_t offset = offsetOf(rva);
    size_t end = bytes_.find('\0', offset);
    return offset == 0 || end == std::string::npos ? "" : bytes_.substr(offset, end - offset);
  }

  // Walks a table of descriptors that ends with an all-zero one, collecting
  // the name each points to.
  std::vector<std::string> namesOf(int directory, size_t descriptorSize, size_t nameField) const {
    std::vector<std::string> names;
    IMAGE_DATA_DIRECTORY table = optionalHeader().DataDirectory[directory];
    if (table.VirtualAddress == 0)
      return names;
    size_t offset = offsetOf(table.VirtualAddress);
    REQUIRE(offset != 0);
    for (;; offset += descriptorSize) {
      REQUIRE(offset + descriptorSize <= bytes_.size());
      std::string_view descriptor(bytes_.data() + offset, descriptorSize);
      if (descriptor.find_first_not_of('\0') == std::string_view::npos)
        break;
      names.push_back(textAt(read<DWORD>(offset + nameField)));
    }
    return names;
  }

  std::string bytes_;
  size_t headers_ = 0;
  std::vector<IMAGE_SECTION_HEADER> sections_;
};

PeFile builtSetup() {
  return PeFile(vx::test::readFile(vx::test::buildPath("VANTORIX-Setup.exe")));
}

std::string lowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The KnownDLLs of Windows 10 and 11 (the registry key KnownDLLs under the
// Session Manager's), plus ntdll, which is always mapped. The loader maps
// these from the system folder whatever lies beside the program.
const std::set<std::string> kKnownDlls = {
    "advapi32.dll",   "bcryptprimitives.dll",
    "cfgmgr32.dll",   "clbcatq.dll",
    "combase.dll",    "comdlg32.dll",
    "coml2.dll",      "difxapi.dll",
    "gdi32.dll",      "gdi32full.dll",
    "gdiplus.dll",    "imagehlp.dll",
    "imm32.dll",      "kernel32.dll",
    "kernelbase.dll", "msctf.dll",
    "msvcp_win.dll",  "msvcrt.dll",
    "normaliz.dll",   "nsi.dll",
    "ntdll.dll",      "ole32.dll",
    "oleaut32.dll",   "psapi.dll",
    "rpcrt4.dll",     "sechost.dll",
    "setupapi.dll",   "shcore.dll",
    "shell32.dll",    "shlwapi.dll",
    "ucrtbase.dll",   "user32.dll",
    "win32u.dll",     "wldap32.dll",
    "ws2_32.dll",
};

}  // namespace

TEST_CASE("the setup program is a 64-bit x86 program for the Windows GUI subsystem") {
  PeFile pe = builtSetup();
  REQUIRE(pe.hasSignatures());
  CHECK(pe.fileHeader().Machine == IMAGE_FILE_MACHINE_AMD64);
  CHECK((pe.fileHeader().Characteristics & IMAGE_FILE_EXECUTABLE_IMAGE) != 0);
  CHECK((pe.fileHeader().Characteristics & IMAGE_FILE_DLL) == 0);
  REQUIRE(pe.magic() == IMAGE_NT_OPTIONAL_HDR64_MAGIC);
  CHECK(pe.optionalHeader().Subsystem == IMAGE_SUBSYSTEM_WINDOWS_GUI);
}

TEST_CASE("the setup program imports only DLLs the loader takes from its KnownDLLs") {
  PeFile pe = builtSetup();
  REQUIRE(pe.magic() == IMAGE_NT_OPTIONAL_HDR64_MAGIC);
  std::vector<std::string> imported = pe.importedDlls();
  // A program without kernel32 among its imports was not read correctly.
  REQUIRE(std::count_if(imported.begin(), imported.end(), [](const std::string& name) {
            return lowerCase(name) == "kernel32.dll";
          }) == 1);
  for (const std::string& name : imported) {
    CAPTURE(name);
    CHECK(kKnownDlls.count(lowerCase(name)) == 1);
  }
}
