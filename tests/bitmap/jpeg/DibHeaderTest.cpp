// The DIB header helpers over global memory blocks.
#include "framework/bitmap/jpeg/win32/DibHeader.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace QZ;

namespace {

HGLOBAL block(const void *bytes, SIZE_T n)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, n);
    std::memcpy(GlobalLock(h), bytes, n);
    GlobalUnlock(h);
    return h;
}

TEST(DibHeader, FourBitInfoHeaderGivesSixteenColours)
{
    BITMAPINFOHEADER in = {};
    in.biSize = sizeof in;
    in.biWidth = 33;
    in.biHeight = -10;
    in.biPlanes = 1;
    in.biBitCount = 4;
    HGLOBAL h = block(&in, sizeof in);
    BITMAPINFOHEADER out;
    ASSERT_EQ(dibReadHeader(h, &out), 1);
    EXPECT_EQ(dibPaletteColors(&out), 16);
    EXPECT_EQ(dibPaletteBytes(&out), 64);
    EXPECT_EQ(out.biClrUsed, 16u);
    EXPECT_EQ(out.biSizeImage, 20u * 10u);
    GlobalFree(h);
}

TEST(DibHeader, CoreHeaderAndShortBlocks)
{
    BITMAPCOREHEADER core = {};
    core.bcSize = sizeof core;
    core.bcWidth = 8;
    core.bcHeight = 8;
    core.bcPlanes = 1;
    core.bcBitCount = 8;
    // A 12-byte block holds only the core header: nothing past it is read.
    HGLOBAL h = block(&core, sizeof core);
    BITMAPINFOHEADER out;
    ASSERT_EQ(dibReadHeader(h, &out), 1);
    EXPECT_EQ(dibPaletteColors(&out), 256);
    EXPECT_EQ(dibPaletteBytes(&out), 768);
    GlobalFree(h);
    // An info header cut short, and a block too small for any header.
    BITMAPINFOHEADER info = {};
    info.biSize = sizeof info;
    h = block(&info, 20);
    EXPECT_EQ(dibReadHeader(h, &out), 0);
    GlobalFree(h);
    h = block(&info, 4);
    EXPECT_EQ(dibReadHeader(h, &out), 0);
    GlobalFree(h);
    EXPECT_EQ(dibReadHeader(nullptr, &out), 0);
}

} // namespace
