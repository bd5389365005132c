// Dialog option sets: the file types of the library and the plug-ins, the
// name test, and the option file.
#include "platform/imagelib/QZW32Lib.h"

#include <cstring>

ImageLIB::FileDLGOPT ImageLIB::defaultOpenFileDLGOPT;
ImageLIB::FileDLGOPT ImageLIB::defaultSaveFileDLGOPT;

namespace {

// The extension of a path (after the last dot of its last component), or null.
const char* extensionOf(const char* path) {
  if (!path) return nullptr;
  const char* dot = nullptr;
  for (const char* p = path; *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    // A code-page-932 lead byte takes the next byte with it: a trail byte
    // may be 0x5C, which is not a separator there.
    if (((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) && p[1]) {
      ++p;
      continue;
    }
    if (c == '\\' || c == '/' || c == ':') dot = nullptr;
    else if (c == '.') dot = p;
  }
  return dot ? dot + 1 : nullptr;
}

bool sameAscii(const char* a, const std::string& b) {
  const size_t n = std::strlen(a);
  if (n != b.size()) return false;
  for (size_t i = 0; i < n; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

const char* ImageLIB::DLGOPT::fextName(int i) const {
  return i >= 0 && i < typeNum() ? types[static_cast<size_t>(i)].ext.c_str() : "";
}

bool ImageLIB::DLGOPT::verifyName(const char* path, bool loadable) const {
  const char* ext = extensionOf(path);
  if (!ext || !*ext) return false;
  for (const FileType& t : types) {
    if (loadable && !(t.caps & CapLoad)) continue;
    if (sameAscii(ext, t.ext)) return true;
    for (const std::string& a : t.aliases)
      if (sameAscii(ext, a)) return true;
  }
  return false;
}
