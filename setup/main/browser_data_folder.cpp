#include "main/browser_data_folder.h"

#include <windows.h>

#include "common/file_removal.h"
#include "common/path.h"
#include "common/temporary_folder.h"

namespace vx {

std::string browserDataFolder() {
  // Joining cleans the trailing backslash away, except after a drive root.
  return joinPath({temporaryFolder(), "VANTORIX-Setup-webview"});
}

BrowserDataFolder::~BrowserDataFolder() {
  removeRecursively(path_);
}

}  // namespace vx
