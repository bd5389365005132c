#pragma once
// Whether this build of a benchmark starts its Linux peers itself
// (ImageMagick, vips, cairo through Python): the host build does. The Windows
// build, run under Wine, measures our side only; tools/bench runs the host
// build of the same benchmark in the same run, whose peer figures stand
// beside it.
namespace qzbench {
#ifdef _WIN32
constexpr bool linuxPeers = false;
#else
constexpr bool linuxPeers = true;
#endif
} // namespace qzbench
