// The editor's HTML export of a 200,000-character document beside a plain
// loop of ours that writes the same page one character at a time into a
// buffer reserved to the final size (the escape test per character); both
// pages are compared before timing.
#include "bench/RunKey.h"
#include "mail/editor/FHText.h"
#include "mail/editor/FHTextCont.h"
#include "mail/editor/MailPart.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Counts characters, not bytes: a two-byte character is one. Paragraph marks are left out of the
// count, and the text runs up to 11 over because pieces are added whole.
constexpr int kCharacters = 200000;

// Prose in paragraphs of about 300 characters: kanji, kana, ASCII words,
// spaces and a few characters that need escaping.
FHText &document()
{
    // Built on the first call and then shared, so both benchmarks and the comparison read the same
    // document.
    static std::unique_ptr<FHText> doc = [] {
        std::unique_ptr<FHText> d(new FHText);
        // 本日は晴天なり。 / Corvane <2004> & co
        const char *pieces[] = {"\x96\x7b\x93\xfa\x82\xcd\x90\xb0\x93\x56\x82\xc8\x82\xe8\x81\x42", "Corvane ",
                                "<2004> & co ", "\x83\x81\x81\x5b\x83\x8b"};
        std::string text;
        int characters = 0, inParagraph = 0;
        for (unsigned i = 0; characters < kCharacters; ++i) {
            // The i / 7 term shifts the cycle every seven pieces: the order starts 0, 3, 2, 1, 0,
            // 3, 2, and then 2 comes again where 1 was due.
            const char *p = pieces[(i * 3 + i / 7) % 4];
            // Steps by character, two bytes after a lead byte. The range stops at 0x9f because no
            // piece holds a higher lead byte.
            for (const unsigned char *q = reinterpret_cast<const unsigned char *>(p); *q; ++characters, ++inParagraph)
                q += (*q >= 0x81 && *q <= 0x9f) ? 2 : 1;
            text += p;
            // Tested between pieces, so a mark never splits a two-byte character; a paragraph ends
            // at 301 to 312 characters.
            if (inParagraph > 300) {
                text += '\r';
                inParagraph = 0;
            }
        }
        d->insertText(0, text.c_str(), nullptr);
        return d;
    }();
    return *doc;
}

std::string plainPage(const FHText &doc, size_t size)
{
    std::string out;
    out.reserve(size);
    out += "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\n<HTML><HEAD></HEAD>\n<BODY>\n";
    bool open = false;
    for (int i = 0; i < doc.itemCount(); ++i) {
        const FHText::Cont *c = doc.itemAt(i);
        // A sentence item ends a paragraph. With no DIV open the paragraph was empty and becomes a
        // lone BR; the DIV itself is opened late, by the first character.
        if (c->isSentence()) {
            out += open ? "</DIV>\n" : "<BR>\n";
            open = false;
            continue;
        }
        if (!open)
            out += "<DIV>", open = true;
        // The cast relies on the items that are not sentences being character codes, which holds
        // for a document filled from plain text. A two-byte code keeps its lead byte on top:
        // 0x967B goes out as 0x96, 0x7B.
        const unsigned code = static_cast<const FHText::ContCode *>(c)->code;
        if (code >= 256) {
            out += static_cast<char>(code >> 8);
            out += static_cast<char>(code);
        } else if (code == '<') {
            out += "&lt;";
        } else if (code == '>') {
            out += "&gt;";
        } else if (code == ' ') {
            out += "&nbsp;";
        } else if (code == '&') {
            out += "&amp;";
        } else {
            out += static_cast<char>(code);
        }
    }
    out += "\n</BODY></HTML>\n";
    return out;
}

std::string exported(const FHText &doc)
{
    QZ::Array<MailPart> parts(0, 256);
    doc.toHtml(parts, false, nullptr, nullptr, nullptr, nullptr, nullptr);
    // The page is read from the second part, with its length taken from the part and not from a
    // terminating zero.
    return std::string(static_cast<const char *>(parts[1].data.data), static_cast<size_t>(parts[1].textLength()));
}

void BM_ToHtml(benchmark::State &state)
{
    const FHText &doc = document();
    const std::string once = exported(doc);
    // Differing pages would make the ratio meaningless, so the whole run stops. The size passed in
    // only reserves memory and can't hide a difference.
    if (once != plainPage(doc, once.size())) {
        std::fprintf(stderr, "the export and the plain loop differ\n");
        std::abort();
    }
    for (auto _ : state) {
        QZ::Array<MailPart> parts(0, 256);
        doc.toHtml(parts, false, nullptr, nullptr, nullptr, nullptr, nullptr);
        benchmark::DoNotOptimize(parts[1].data.data);
    }
    state.SetItemsProcessed(state.iterations() * kCharacters);
}
BENCHMARK(BM_ToHtml)->Unit(benchmark::kMillisecond);

void BM_PlainHtml(benchmark::State &state)
{
    const FHText &doc = document();
    // One untimed export gives the final size, so the timed loop never has to grow its buffer.
    const size_t size = exported(doc).size();
    for (auto _ : state)
        benchmark::DoNotOptimize(plainPage(doc, size).data());
    state.SetItemsProcessed(state.iterations() * kCharacters);
}
BENCHMARK(BM_PlainHtml)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    qzbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The keys must match the registered function names. A filtered-out plain loop leaves no time,
    // and the ratio is then printed as 0.
    const double ours = reporter.seconds["BM_ToHtml"], plain = reporter.seconds["BM_PlainHtml"];
    std::printf("\nratio in this run (time, toHtml / plain loop of the same page): %.2f\n", plain > 0 ? ours / plain : 0.0);
    benchmark::Shutdown();
    return 0;
}
