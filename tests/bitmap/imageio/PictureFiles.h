#pragma once
// Small picture files of the framework's own formats for the bridge tests.
#include <cstdint>
#include <string>

namespace QZ {
class FBitmap;
}

namespace ImageioTest {

// The colour of pixel (x, y) of the test pictures (8-bit R, G, B).
uint8_t red(int x, int y);
uint8_t green(int x, int y);
uint8_t blue(int x, int y);

// A new 8-bit RGB bitmap of the pattern.
QZ::FBitmap *patternRGB(int width, int height);
// A plain QZF file (with its thumbnail) and a QZB file of the pattern.
void writeQZFFile(const std::string &path, int width, int height);
void writeQZBFile(const std::string &path, int width, int height);

} // namespace ImageioTest
