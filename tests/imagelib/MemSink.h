// A pixel sink over a plain B, G, R, A buffer, for the library's tests: it
// records what the library asked of it.
#pragma once

#include "platform/imagelib/QZW32Lib.h"

#include <cstring>
#include <vector>

class MemSink : public iPIXIO, public iUI {
 public:
  // Loading: the target the library made.
  int32_t width = 0, height = 0;
  std::vector<uint8_t> bgra;
  DocInfo_t given;       // what takeDocInfo received
  int maxSide = 0;       // clampSize, as the album's adapter does it
  int created = 0, released = 0, finished = 0;
  int rowsWritten = 0;
  int32_t lastFlags = 0;
  std::vector<int> percents;
  int cancelAt = -1;     // progress answers 0 from this percent on
  bool refuseTarget = false;
  // Saving: the picture given to the library; alphaFlag as readRow reports it.
  int32_t alphaFlag = 2;
  int bytesPerPixel = 4;

  int takeDocInfo(const DocInfo_t& info) override {
    given = info;
    return 1;
  }
  int clampSize(int32_t& w, int32_t& h) override {
    if (maxSide > 0 && (w > maxSide || h > maxSide)) {
      const float s = std::min(float(maxSide) / float(h), float(maxSide) / float(w));
      const int32_t nw = int32_t(float(w) * s), nh = int32_t(float(h) * s);
      if (nw >= 1 && nh >= 1) w = nw, h = nh;
    }
    return 1;
  }
  int createTarget(DocInfo_t& info) override {
    ++created;
    if (refuseTarget) return 0;
    width = info.width;
    height = info.height;
    bgra.assign(size_t(width) * size_t(height) * 4, 0xCD);
    return 1;
  }
  int releaseTarget() override {
    ++released;
    bgra.clear();
    width = height = 0;
    return 1;
  }
  int writeRow(const uint8_t* buf, int32_t x, int32_t count, int32_t y, int32_t flags) override {
    if (x < 0 || y < 0 || y >= height || x + count > width) return -1;
    std::memcpy(&bgra[(size_t(y) * size_t(width) + size_t(x)) * 4], buf, size_t(count) * 4);
    ++rowsWritten;
    lastFlags = flags;
    return count;
  }
  int finishRows() override {
    ++finished;
    return 1;
  }
  int writeInfo(DocInfo_t& info) override {
    if (bgra.empty()) return 0;
    info.width = width;
    info.height = height;
    info.bytesPerPixel = bytesPerPixel;
    return 1;
  }
  int readRow(int32_t x, int32_t y, int32_t count, uint8_t* buf, int32_t* alpha) override {
    if (count <= 0) return count;
    if (x < 0 || y < 0 || y >= height || x + count > width) return -1;
    const uint8_t* s = &bgra[(size_t(y) * size_t(width) + size_t(x)) * 4];
    for (int32_t i = 0; i < count; ++i) std::memcpy(buf + i * bytesPerPixel, s + 4 * i, size_t(bytesPerPixel));
    if (alpha) *alpha = alphaFlag;
    return count;
  }
  int progress(int percent) override {
    percents.push_back(percent);
    return cancelAt >= 0 && percent >= cancelAt ? 0 : 1;
  }

  // The pixel at (x, y) as B, G, R, A.
  const uint8_t* at(int32_t x, int32_t y) const { return &bgra[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
};
