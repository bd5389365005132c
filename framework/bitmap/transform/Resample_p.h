#pragma once
// The resampler's switch for its tile-row road (private; the tests and the
// whole-process tools turn it off to compare the roads).

namespace QZ {
namespace resamplerows {

// Whether a box shrink across of 8-bit tiled planes reads their rows
// straight from the tiles as 8-bit samples (on by default; it needs the
// vector switch as well). Off, every row goes through readSpan.
void allow(bool on);
bool allowed();

// Whether that road weighs eight columns a step with AVX2 where the
// processor and the system have it (allowed by default; the call gives what
// was allowed before), else four with SSE2; wideForm tells which it takes.
bool allowWideForm(bool on);
bool wideForm();

} // namespace resamplerows
} // namespace QZ
