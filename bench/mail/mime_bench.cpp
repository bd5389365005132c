// The mail encoders on 5 MB, each beside a plain loop of ours doing the same
// conversion one byte at a time into a buffer reserved to the final size
// (measured in the same run; both outputs are compared before timing):
// base64 with one table lookup per 6 bits, ISO-2022-JP with the lead-byte
// test and the JIS formula per character.
#include "bench/RunKey.h"
#include "framework/core/Sjis.h"
#include "mail/app/MimeEncode.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr size_t kBytes = 5 << 20;

const std::string &binary()
{
    static const std::string data = [] {
        std::string d(kBytes, '\0');
        uint32_t x = 2463534242u;
        for (char &c : d) {
            // A xorshift step: the fixed non-zero start gives the same bytes in every run, while a
            // zero state would stay zero for ever.
            x ^= x << 13, x ^= x >> 17, x ^= x << 5;
            c = static_cast<char>(x);
        }
        return d;
    }();
    return data;
}

// Shift-JIS prose: kanji and kana with ASCII words and numbers, a line feed
// about every 70 bytes, a few single-byte katakana (which both sides widen).
const std::string &prose()
{
    static const std::string text = [] {
        // 本日は晴天なり。 / メール / ﾃｽﾄ
        const char *pieces[] = {"\x96\x7b\x93\xfa\x82\xcd\x90\xb0\x93\x56\x82\xc8\x82\xe8\x81\x42",
                                "Corvane 2004 ",
                                "\x83\x81\x81\x5b\x83\x8b",
                                "\xc3\xbd\xc4",
                                ", ok. ",
                                "\x8a\xbf\x8e\x9a\x82\xc6\x82\xa9\x82\xc8"};
        std::string t;
        size_t line = 0;
        for (unsigned i = 0; t.size() < kBytes; ++i) {
            const char *p = pieces[(i * 7 + i / 5) % 6];
            t += p;
            line += std::strlen(p);
            // Tested only after a whole piece, so a line feed never falls between a lead byte and
            // its trail byte.
            if (line > 70) {
                t += '\n';
                line = 0;
            }
        }
        return t;
    }();
    return text;
}

const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string plainBase64(const std::string &in)
{
    const size_t n = in.size();
    std::string out;
    // Four characters for each started group of three bytes, plus a line break for every 48 bytes
    // (64 characters) and one at the end. For 5,242,880 bytes this is 6,990,508 + 218,454, exactly
    // the final size.
    out.reserve((n + 2) / 3 * 4 + (n / 48 + 1) * 2);
    unsigned bits = 0, have = 0, chars = 0;
    for (size_t i = 0; i < n; ++i) {
        // Bits already written move up and may fall off the top; only the low "have" bits still
        // count, and the mask with 63 drops the rest.
        bits = (bits << 8) | static_cast<unsigned char>(in[i]);
        have += 8;
        // Over three bytes this gives one, one and two characters, with 2, 4 and then 0 bits left
        // over.
        while (have >= 6) {
            have -= 6;
            out += alphabet[(bits >> have) & 63];
            if (++chars % 64 == 0)
                out += "\r\n";
        }
    }
    // Two bits left mean one spare byte, four mean two. The bits are padded with zeros on the
    // right: a single byte 0x4D gives 19 (T), then 01 becomes 010000 = 16 (Q), so "TQ==".
    if (have) {
        out += alphabet[(bits << (6 - have)) & 63];
        out += have == 2 ? "==" : "=";
    }
    out += "\r\n";
    return out;
}

// Full-width forms of the three single-byte katakana the prose holds.
unsigned widen(unsigned char c) { return c == 0xC3 ? 0x8365 : c == 0xBD ? 0x8358 : 0x8367; }

std::string plainIso2022Jp(const std::string &in, size_t outSize)
{
    std::string out;
    out.reserve(outSize);
    // Tells which character set the output is in, so that an escape sequence is written only on a
    // change and not for every character.
    bool kanji = false;
    size_t line = 0;
    for (size_t i = 0; i < in.size(); ++i) {
        unsigned c1 = static_cast<unsigned char>(in[i]), c2;
        // ISO-2022-JP wants each line to end in ASCII, so the escape back goes before the line
        // break.
        if (c1 == '\n') {
            if (kanji)
                out += "\x1b(B", kanji = false;
            out += "\r\n";
            line = 0;
            continue;
        }
        if (QZ::isSjisLeadByte(static_cast<unsigned char>(c1))) {
            // The trail byte must be taken here: it can lie in the ASCII range, as 0x5B does in
            // 0x81 0x5B, and would otherwise be read as a character of its own. The input must not
            // end on a lead byte.
            c2 = static_cast<unsigned char>(in[++i]);
        } else if (QZ::isSjisKana(static_cast<unsigned char>(c1))) {
            // Single-byte katakana becomes a two-byte Shift-JIS code first, so that the formula
            // below serves both: 0xBD gives 0x83, 0x58.
            const unsigned w = widen(static_cast<unsigned char>(c1));
            c1 = w >> 8, c2 = w & 255;
        } else {
            if (kanji)
                out += "\x1b(B", kanji = false;
            out += static_cast<char>(c1);
            ++line;
            continue;
        }
        if (!kanji)
            out += "\x1b$B", kanji = true;
        // Each lead byte covers two JIS rows, and a trail byte above 158 picks the second. 0x93
        // 0xFA gives 2 * 147 - 224 = 0x46 and 250 - 126 = 0x7C. Leads from 160 up subtract 128
        // more, for the 64 values between the two lead ranges.
        const unsigned j1 =
            c1 < 160 ? (c2 <= 158 ? 2 * c1 - 225 : 2 * c1 - 224) : (c2 <= 158 ? 2 * c1 - 353 : 2 * c1 - 352);
        // Trail bytes skip 127, hence 31 up to 126 and 32 after it: 126 gives 95 and 128 gives 96,
        // with no gap.
        const unsigned j2 = c2 <= 126 ? c2 - 31 : c2 > 158 ? c2 - 126 : c2 - 32;
        out += static_cast<char>(j1);
        out += static_cast<char>(j2);
        line += 2;
    }
    // Only a last line without its line feed needs closing; empty input, or input ending in a line
    // feed, adds nothing here.
    if (line) {
        if (kanji)
            out += "\x1b(B";
        out += "\r\n";
    }
    return out;
}

void same(const QZ::String &ours, const std::string &plain, const char *what)
{
    // The sizes are compared first, so memcmp never reads past the shorter buffer.
    if (static_cast<size_t>(ours.size()) != plain.size() || std::memcmp(ours.c_str(), plain.data(), plain.size())) {
        std::fprintf(stderr, "%s: the encoder and the plain loop differ\n", what);
        std::abort();
    }
}

void BM_EncodeBase64(benchmark::State &state)
{
    const std::string &in = binary();
    // Runs before the timed loop, so the check costs the measurement nothing.
    same(encodeBase64(in.data(), static_cast<int>(in.size())), plainBase64(in), "base64");
    for (auto _ : state)
        benchmark::DoNotOptimize(encodeBase64(in.data(), static_cast<int>(in.size())).text);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(in.size()));
}
BENCHMARK(BM_EncodeBase64)->Unit(benchmark::kMillisecond);

void BM_PlainBase64(benchmark::State &state)
{
    const std::string &in = binary();
    for (auto _ : state)
        benchmark::DoNotOptimize(plainBase64(in).data());
    // Both sides count input bytes, not the longer output, so their throughputs can be compared
    // directly.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(in.size()));
}
BENCHMARK(BM_PlainBase64)->Unit(benchmark::kMillisecond);

void BM_ToIso2022Jp(benchmark::State &state)
{
    const std::string &in = prose();
    // The text is passed without a length, which works because the prose holds no zero byte.
    const QZ::String once = toIso2022Jp(in.c_str());
    same(once, plainIso2022Jp(in, static_cast<size_t>(once.size())), "ISO-2022-JP");
    for (auto _ : state)
        benchmark::DoNotOptimize(toIso2022Jp(in.c_str()).text);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(in.size()));
}
BENCHMARK(BM_ToIso2022Jp)->Unit(benchmark::kMillisecond);

void BM_PlainIso2022Jp(benchmark::State &state)
{
    const std::string &in = prose();
    // The encoder runs once outside the timing, just to size the plain loop's buffer.
    const size_t outSize = static_cast<size_t>(toIso2022Jp(in.c_str()).size());
    for (auto _ : state)
        benchmark::DoNotOptimize(plainIso2022Jp(in, outSize).data());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(in.size()));
}
BENCHMARK(BM_PlainIso2022Jp)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    qzbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nratios in this run (time, encoder / plain loop of the same conversion)\n");
    // Each row is a label, the encoder's benchmark and its plain loop; the last two must be
    // spelled as registered, since they are the keys to the measured times.
    const char *pairs[][3] = {{"base64", "BM_EncodeBase64", "BM_PlainBase64"},
                              {"ISO-2022-JP", "BM_ToIso2022Jp", "BM_PlainIso2022Jp"}};
    for (const auto &p : pairs) {
        const double ours = reporter.seconds[p[1]], plain = reporter.seconds[p[2]];
        std::printf("%-12s %6.2f\n", p[0], plain > 0 ? ours / plain : 0.0);
    }
    benchmark::Shutdown();
    return 0;
}
