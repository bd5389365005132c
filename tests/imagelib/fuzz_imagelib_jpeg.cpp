// Fuzz target: the JPEG reader and its load road (see FuzzRoad.h).
#include "tests/imagelib/FuzzRoad.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzRoad(qzimg::Format::JPEG, data, size);
  return 0;
}
