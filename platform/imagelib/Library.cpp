// Start and end of the library, and the operations of ImageLIB.
#include "platform/imagelib/QZW32Lib.h"

#include <mutex>

namespace {
std::mutex g_state;
bool g_ready = false;
QZW32LIB::CFG_t g_cfg;
}  // namespace

QZW32LIB::CFG_t::CFG_t() : flags(0) {}

bool QZW32LIB::Init(const CFG_t& cfg, const char* appName, const char* version, int32_t) {
  if (!appName || !version) return false;
  std::lock_guard<std::mutex> lock(g_state);
  g_cfg = cfg;
  g_ready = true;
  return true;
}

void QZW32LIB::Exit() {
  std::lock_guard<std::mutex> lock(g_state);
  g_ready = false;
}

bool QZW32LIB::IsReady() {
  std::lock_guard<std::mutex> lock(g_state);
  return g_ready;
}

ImageLIB::ImageLIB() = default;
ImageLIB::~ImageLIB() = default;

void ImageLIB::initFileDLGOPT(const FileIO&, bool) {}
bool ImageLIB::readFileDLGOPT(const FileIO&, const char*, FileDLGOPT&, FileDLGOPT&) { return false; }
bool ImageLIB::writeFileDLGOPT(const char*, const FileDLGOPT&, const FileDLGOPT&) { return false; }

iPIXIO* ImageLIB::load(const char*, iPIXIO*, FileIO&, bool, const FileDLGOPT*, bool, bool) {
  throw Err(ErrUnsupported);
}
int ImageLIB::load(const LOADIMAGE_t&, iPIXIO*, FileIO&) { throw Err(ErrUnsupported); }
int ImageLIB::load(const LOADIMAGE_t&, DIBmp&, FileIO&) { throw Err(ErrUnsupported); }
int ImageLIB::load(const char*, ImgFileInfo_t&, DIBmp&, IMGRECT_t&, const CATALOG_t&, FileIO&) {
  throw Err(ErrUnsupported);
}
iPIXIO* ImageLIB::save(const char*, iPIXIO*, FileIO&, bool, const FileDLGOPT*, bool) {
  throw Err(ErrUnsupported);
}
int ImageLIB::probe(const char*, ImgFileInfo_t&, FileIO&, bool) { throw Err(ErrUnsupported); }
