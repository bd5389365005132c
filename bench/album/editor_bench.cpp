// The character editor's relayout of 1000 records (the masked copy, the
// measuring through the glyph-width cache over a font service of fixed
// metrics, the lines with their alignment) beside memcpy of the records'
// bytes in the same run; the summary prints the ratio.
#include "album/dialogs/TextChipEditor.h"
#include "bench/RunKey.h"
#include "framework/core/QZGlobal.h"
#include "tests/album/dialogs/FixedFont.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kRecords = 1000;

QZTest::FixedFont font;

// 999 characters and the end marker: paragraphs of 40 mixed single- and
// double-byte characters in two sizes, every third centred, wrapping in a
// 400-pixel client.
struct Editor : TextChipEditor {
    Editor()
    {
        QZ::QZGlobal::env = &font;
        multiLine = 1;
        limit = kRecords + 1;
        setClientSize(400, 300);
        loadText(nullptr);
        std::string bytes;
        for (int i = 0; i < kRecords - 1; ++i) {
            if (i % 41 == 40)
                bytes += '\r';
            else if (i % 3 == 0)
                bytes += "\x82\xA0";
            else
                bytes += static_cast<char>('a' + i % 26);
        }
        insertText(bytes.c_str());
        for (int i = 0; i < text.count; ++i) {
            text[i].size = i % 7 < 3 ? 24.0f : 15.0f;
            if (text[i].code == kBreak && i % 3 == 0)
                text[i].alignCode = 3;
        }
    }
};

void Relayout(benchmark::State &state)
{
    Editor editor;
    if (editor.text.count != kRecords)
        state.SkipWithError("wrong record count");
    for (auto _ : state) {
        editor.markDirty();
        editor.relayout();
        benchmark::DoNotOptimize(editor.lines.items);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kRecords * sizeof(QZ::FStroke::TextChip));
}
BENCHMARK(Relayout);

void MemcpyReference(benchmark::State &state)
{
    const size_t bytes = kRecords * sizeof(QZ::FStroke::TextChip);
    std::vector<uint8_t> from(bytes, 0x5A), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
}
BENCHMARK(MemcpyReference);

class Summary : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs) {
            const std::string key = qzbench::runKey(r);
            if (!key.empty() && !r.error_occurred)
                seconds[key] = r.GetAdjustedRealTime();
        }
    }
    std::map<std::string, double> seconds;
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    Summary summary;
    benchmark::RunSpecifiedBenchmarks(&summary);
    const double relayout = summary.seconds["Relayout"], copy = summary.seconds["MemcpyReference"];
    if (relayout > 0 && copy > 0)
        std::printf("\nrelayout of %d records: %.1f x memcpy of their %zu bytes (target: within 50 x)\n", kRecords,
                    relayout / copy, kRecords * sizeof(QZ::FStroke::TextChip));
    benchmark::Shutdown();
    return 0;
}
