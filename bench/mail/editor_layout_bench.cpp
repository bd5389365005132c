// A keystroke in the middle of a 20,000-character document (paragraphs of
// about 200 characters): the edit, the view's invalidation and the layout
// of its 600 x 400 page, beside a full layout of the document, in the same
// run; on the host tree's fixed character widths. Each keystroke types a
// character and the next one takes it back (Backspace), so the document
// stays the same.
#include "mail/editor/FHTextLine.h"
#include "mail/editor/FHTextView.h"

#include "bench/RunKey.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

std::string documentText()
{
    std::string text;
    uint32_t r = 1;
    while (text.size() < 20000) {
        for (int i = 0; i < 199; ++i) {
            r = r * 1103515245 + 12345;
            text += (r >> 24) % 7 == 0 ? ' ' : static_cast<char>('a' + (r >> 16) % 26);
        }
        text += '\r';
    }
    return text;
}

void BM_FullLayout(benchmark::State &state)
{
    FHText doc;
    doc.insertText(0, documentText().c_str(), nullptr);
    FHText::Line line;
    for (auto _ : state) {
        int lines = 0;
        for (int item = 0; item < doc.itemCount();) {
            item = doc.layoutLine(item, line, 600);
            ++lines;
        }
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(BM_FullLayout)->Unit(benchmark::kMicrosecond);

void BM_Keystroke(benchmark::State &state)
{
    FHText doc;
    doc.insertText(0, documentText().c_str(), nullptr);
    FHText::View view(&doc, false);
    view.setPageWidth(600);
    view.setPageHeight(400);
    const int middle = doc.itemCount() / 2;
    // The page shows the middle of the document.
    view.ensureLayout(middle, -1);
    view.scrollToShow(middle);
    view.ensureLayout(-1, -1);
    view.setSelection(middle, -1, false, false);
    bool typed = false;
    for (auto _ : state) {
        if (!typed)
            view.onChar('x');
        else
            view.onChar(8);
        typed = !typed;
        view.ensureLayout(-1, -1);
        benchmark::DoNotOptimize(view.lastVisibleItem);
    }
}
BENCHMARK(BM_Keystroke)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return qzbench::runWithRatios(argc, argv, [](std::map<std::string, double> &seconds) {
        const double full = seconds["BM_FullLayout"];
        const double key = seconds["BM_Keystroke"];
        std::printf("\nratio in this run (a keystroke / a full layout; target at most 0.05): %.4f\n",
                    full > 0 ? key / full : 0.0);
    });
}
