// The load road of one format for the fuzz targets: the reader alone over
// every row, then the library's loads from memory into a clamping sink and
// into a reduced DIBmp. Every input must end in rows or the library's error,
// never a crash, a read past the input or an allocation beyond the bounds.
#pragma once

#include "platform/imagelib/Codec.h"
#include "tests/imagelib/MemSink.h"

#include <algorithm>
#include <vector>

namespace {

void fuzzRoad(qzimg::Format f, const uint8_t* data, size_t size) {
  static const bool ready = QZW32LIB::Init(QZW32LIB::CFG_t(), "fuzz", "fuzz", 1089);
  (void)ready;
  // A few bytes may rightly describe a picture of millions of pixels (an
  // RLE bitmap that ends early, a PNG of one colour); past this many pixels
  // (256 x 256, or a row of 65536) only the first rows are read and the
  // library's roads are left out, so that each input stays quick. The end
  // of a large picture runs the same code as the end of a small one, and
  // every reduction step of the roads is reached well below it.
  constexpr int64_t kWholePixels = int64_t(1) << 16;
  bool large = false;
  // The reader itself, asked for a reduced decode.
  try {
    auto dec = qzimg::openDecoder(f, data, size);
    large = int64_t(dec->info().width) * dec->info().height > kWholePixels;
    dec->reduceTo(dec->info().width / 3, dec->info().height / 3);
    dec->start();
    std::vector<uint8_t> row(size_t(dec->outWidth()) * 4);
    const int32_t rows = large ? std::min(dec->outHeight(), 16) : dec->outHeight();
    for (int32_t y = 0; y < rows; ++y) dec->readRow(row.data());
  } catch (const iXERR&) {
  }
  // The library's roads, which choose the reader by content: only inputs
  // that still look like the format go on.
  if (large || qzimg::sniff(data, size) != f || size == 0) return;
  ImageLIB lib;
  ImageLIB::FileIO list;
  ImageLIB::LOADIMAGE_t mem;
  mem.data = data;
  mem.size = static_cast<uint32_t>(size);
  try {
    MemSink sink;
    sink.maxSide = 48;
    lib.load(mem, &sink, list);
  } catch (const iXERR&) {
  }
  try {
    DIBmp dib;
    mem.width = 16;
    mem.height = 16;
    mem.flags = ImageLIB::LoadReduced;
    lib.load(mem, dib, list);
  } catch (const iXERR&) {
  }
}

}  // namespace
