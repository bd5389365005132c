// The tile codec writing and reading tile records of sets of tiles (the real
// photographs' planes cut into 64 x 64 tiles at 8 and 16 bits, and synthetic
// photo-like 8- and 16-bit samples and sparse masks), beside memcpy
// of the same bytes, zlib level 1 and LZ4 on each tile, all in the same run.
// A summary at the end gives MB/s, the ratio to memcpy and the coded size as
// a share of the raw bytes next to the references', then the codec's rates
// as multiples of the references'. Where the processor has SSSE3, 8-bit
// decoding is also measured on the SSE2 roads alone. Then each photograph's
// 8-bit tiles alone, with the share of its tiles the codec keeps raw, fills,
// codes by the gradient predictor or by a change mask, and the tiles of all
// photographs that it keeps raw, whose decoding is a copy (against memcpy of
// their samples from where they lie in the coded stream into the tiles'
// blocks, and of the same samples as one buffer).
#include "framework/core/BuffArc.h"
#include "framework/tiles/PixBlk.h"
#include "framework/tiles/TileAliases.h"
#include "framework/tiles/codec/BlockCopy_p.h"
#include "framework/tiles/codec/Predictor_p.h"

#include "bench/Photos.h"
#include "bench/RunKey.h"

#include <benchmark/benchmark.h>
#include <lz4.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace QZ;

namespace {

constexpr int kSide = 512; // each synthetic set is one 512 x 512 picture cut into 64 tiles
constexpr int kTiles = (kSide / 64) * (kSide / 64);

// A smooth picture in 0..1: gradients and a few soft waves, as photos are
// mostly smooth with fine noise on top.
double smooth(int x, int y)
{
    const double u = x / double(kSide), v = y / double(kSide);
    const double f = 0.45 + 0.25 * u - 0.15 * v + 0.08 * std::sin(9.0 * u + 4.0 * v) + 0.05 * std::cos(17.0 * v - 6.0 * u) +
                     0.04 * std::sin(31.0 * u * v);
    return f < 0 ? 0 : f > 1 ? 1 : f;
}

struct Set {
    const char *name;
    int sampleBytes;
    std::vector<uint8_t> raw; // the tiles one after another, 4096 samples each
    int tiles() const { return int(raw.size() / (size_t(4096) * size_t(sampleBytes))); }
};

Set photo8()
{
    std::mt19937 rng(1);
    std::normal_distribution<double> noise(0.0, 1.5);
    Set s{"photo8", 1, std::vector<uint8_t>(size_t(kTiles) * 4096)};
    for (int t = 0; t < kTiles; ++t)
        for (int i = 0; i < 4096; ++i) {
            const int x = (t % 8) * 64 + i % 64, y = (t / 8) * 64 + i / 64;
            const double v = smooth(x, y) * 255.0 + noise(rng);
            s.raw[size_t(t) * 4096 + i] = static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : std::lround(v));
        }
    return s;
}

Set photo16()
{
    std::mt19937 rng(2);
    std::normal_distribution<double> noise(0.0, 300.0);
    Set s{"photo16", 2, std::vector<uint8_t>(size_t(kTiles) * 8192)};
    for (int t = 0; t < kTiles; ++t)
        for (int i = 0; i < 4096; ++i) {
            const int x = (t % 8) * 64 + i % 64, y = (t / 8) * 64 + i / 64;
            const double v = smooth(x, y) * 65535.0 + noise(rng);
            const uint16_t w = static_cast<uint16_t>(v < 0 ? 0 : v > 65535 ? 65535 : std::lround(v));
            std::memcpy(&s.raw[(size_t(t) * 4096 + i) * 2], &w, 2);
        }
    return s;
}

// Mostly empty, a few shapes with soft edges: selection and clip masks.
Set masks()
{
    Set s{"mask8", 1, std::vector<uint8_t>(size_t(kTiles) * 4096)};
    const double shapes[][3] = {{120, 140, 70}, {330, 260, 110}, {420, 80, 35}, {90, 420, 50}};
    for (int t = 0; t < kTiles; ++t)
        for (int i = 0; i < 4096; ++i) {
            const int x = (t % 8) * 64 + i % 64, y = (t / 8) * 64 + i / 64;
            double cover = 0;
            for (const auto &c : shapes) {
                const double d = c[2] - std::hypot(x - c[0], y - c[1]);
                cover = std::fmax(cover, d >= 1 ? 1 : d <= 0 ? 0 : d);
            }
            s.raw[size_t(t) * 4096 + i] = static_cast<uint8_t>(std::lround(cover * 255));
        }
    return s;
}

// Every whole 64 x 64 tile of every plane of the real photographs, as the
// planes store them. The 16-bit form widens each sample by 257 and adds the
// picture's own fine noise: the low four bits of the same place in the next
// plane (or, in a grey picture, of the sample to the right), centred.
void cutPhotos(Set &s8, Set &s16)
{
    for (const qzbench::Photo &p : qzbench::loadPhotos(false)) {
        const int planes = int(p.planes.size());
        for (int c = 0; c < planes; ++c) {
            const std::vector<uint8_t> &plane = p.planes[size_t(c)];
            const std::vector<uint8_t> &other = p.planes[size_t((c + 1) % planes)];
            for (int ty = 0; ty + 64 <= p.height; ty += 64)
                for (int tx = 0; tx + 64 <= p.width; tx += 64)
                    for (int i = 0; i < 4096; ++i) {
                        const int x = tx + i % 64, y = ty + i / 64;
                        const size_t at = size_t(y) * size_t(p.width) + size_t(x);
                        s8.raw.push_back(plane[at]);
                        const int nx = planes > 1 ? x : (x + 1 < p.width ? x + 1 : x - 1);
                        const int low = (other[size_t(y) * size_t(p.width) + size_t(nx)] & 15) - 8;
                        const int v = plane[at] * 257 + low;
                        const uint16_t w = uint16_t(v < 0 ? 0 : v > 65535 ? 65535 : v);
                        s16.raw.push_back(uint8_t(w));
                        s16.raw.push_back(uint8_t(w >> 8));
                    }
        }
    }
}

// How the codec (version 3) codes each tile of a set: the share of tiles
// whose block is kept raw, filled with one value (or uniform), coded by the
// gradient predictor, or by a change mask.
struct Methods {
    double raw = 0, fill = 0, predictor = 0, mask = 0;
};
Methods methodsOf(const std::vector<uint8_t> &raw)
{
    Methods m;
    const size_t tiles = raw.size() / 4096;
    for (size_t t = 0; t < tiles; ++t) {
        Tile8 tile;
        std::memcpy(tile.writableData(false), raw.data() + t * 4096, 4096);
        BuffArc out(8192);
        out.version = 3;
        tile.write(out, 0);
        // Record: value (2), flag, bits, encoding; a coded block: split byte,
        // method. Version 3 never splits a tile record.
        const uint8_t *r = out.data();
        const int method = r[4] == 2 ? r[6] : r[4] == 1 ? 0 : 127; // 2 coded, 1 raw, 0 uniform
        (method == 0 ? m.raw : method == 127 ? m.fill : method == 3 ? m.predictor : m.mask) += 1;
    }
    if (tiles) {
        m.raw /= double(tiles);
        m.fill /= double(tiles);
        m.predictor /= double(tiles);
        m.mask /= double(tiles);
    }
    return m;
}

// Each photograph's 8-bit tiles alone (as cutPhotos cuts them), and the
// tiles of all of them that the codec keeps raw.
struct PhotoSet {
    std::string name;
    Set set;
    Methods methods;
};
const std::vector<PhotoSet> &photoSets()
{
    static const std::vector<PhotoSet> all = [] {
        std::vector<PhotoSet> v;
        Set rawTiles{"raw8", 1, {}};
        std::vector<qzbench::Photo> photos = qzbench::loadPhotos(false);
        // The full-size photographs (mate/ of the photographs' folder).
        for (const char *name : {"Blinds", "Dune", "RainDrops", "TwoWings", "Storm", "Wood", "Elephants_5640x3172"}) {
            qzbench::Photo p;
            if (!qzbench::photoDir().empty() && qzbench::readPnm(qzbench::photoDir() + "/mate/" + name + ".ppm", p)) {
                p.name = name;
                photos.push_back(std::move(p));
            }
        }
        for (const qzbench::Photo &p : photos) {
            PhotoSet one{p.name, Set{nullptr, 1, {}}, {}};
            for (const std::vector<uint8_t> &plane : p.planes)
                for (int ty = 0; ty + 64 <= p.height; ty += 64)
                    for (int tx = 0; tx + 64 <= p.width; tx += 64)
                        for (int r = 0; r < 64; ++r) {
                            const uint8_t *row = plane.data() + size_t(ty + r) * size_t(p.width) + size_t(tx);
                            one.set.raw.insert(one.set.raw.end(), row, row + 64);
                        }
            if (one.set.raw.empty())
                continue;
            one.methods = methodsOf(one.set.raw);
            for (int t = 0; t < one.set.tiles(); ++t) {
                const uint8_t *tile = one.set.raw.data() + size_t(t) * 4096;
                if (methodsOf(std::vector<uint8_t>(tile, tile + 4096)).raw > 0)
                    rawTiles.raw.insert(rawTiles.raw.end(), tile, tile + 4096);
            }
            v.push_back(std::move(one));
        }
        if (!rawTiles.raw.empty())
            v.push_back(PhotoSet{"raw-coded", std::move(rawTiles), {}});
        for (PhotoSet &p : v)
            p.set.name = p.name.c_str();
        return v;
    }();
    return all;
}

const std::vector<Set> &sets()
{
    static const std::vector<Set> all = [] {
        std::vector<Set> v;
        Set real8{"real8", 1, {}}, real16{"real16", 2, {}};
        cutPhotos(real8, real16);
        if (real8.raw.empty()) {
            std::printf("no real photographs (QZ_BENCH_PHOTOS unset or empty): synthetic sets only\n");
        } else {
            v.push_back(std::move(real8));
            v.push_back(std::move(real16));
        }
        v.push_back(photo8());
        v.push_back(photo16());
        v.push_back(masks());
        return v;
    }();
    return all;
}

template <class Tile>
std::vector<Tile> tilesOf(const Set &s)
{
    std::vector<Tile> tiles(size_t(s.tiles()));
    const size_t bytes = size_t(Tile::kBlockBytes);
    for (int t = 0; t < s.tiles(); ++t)
        std::memcpy(tiles[t].writableData(false), s.raw.data() + t * bytes, bytes);
    return tiles;
}

template <class Tile>
void writeAll(std::vector<Tile> &tiles, BuffArc &out, int level)
{
    out.seek(0);
    for (Tile &t : tiles)
        t.write(out, level);
}

template <class Tile>
void encodeTiles(benchmark::State &state, const Set &s, int version)
{
    std::vector<Tile> tiles = tilesOf<Tile>(s);
    BuffArc out(int(s.raw.size() * 2 + (1 << 16)));
    out.version = version;
    for (auto _ : state) {
        writeAll(tiles, out, 0);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(s.raw.size()));
    state.counters["share"] = double(out.tell()) / double(s.raw.size());
}

template <class Tile>
void decodeTiles(benchmark::State &state, const Set &s, int version)
{
    std::vector<Tile> tiles = tilesOf<Tile>(s);
    BuffArc in(int(s.raw.size() * 2 + (1 << 16)));
    in.version = version;
    writeAll(tiles, in, 0);
    for (auto _ : state) {
        in.seek(0);
        for (Tile &t : tiles)
            t.read(in);
        benchmark::DoNotOptimize(tiles.data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(s.raw.size()));
}

// The 8-bit decoding on the SSE2 roads alone, as on a processor without
// SSSE3 (and so without AVX).
void decodeSse2Set(benchmark::State &state, const Set *s, int version)
{
    const bool was = tilecodec::ssse3::allow(false);
    const bool wasAvx = tilecodec::avx::allow(false);
    decodeTiles<Tile8>(state, *s, version);
    tilecodec::avx::allow(wasAvx);
    tilecodec::ssse3::allow(was);
}

void encodeSet(benchmark::State &state, const Set *s, int version)
{
    if (s->sampleBytes == 1)
        encodeTiles<Tile8>(state, *s, version);
    else
        encodeTiles<Tile16>(state, *s, version);
}

void decodeSet(benchmark::State &state, const Set *s, int version)
{
    if (s->sampleBytes == 1)
        decodeTiles<Tile8>(state, *s, version);
    else
        decodeTiles<Tile16>(state, *s, version);
}

void copySet(benchmark::State &state, const Set *s)
{
    std::vector<uint8_t> to(s->raw.size());
    for (auto _ : state) {
        std::memcpy(to.data(), s->raw.data(), s->raw.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(s->raw.size()));
}

// memcpy of the samples of every tile record kept raw (a coded block of one
// raw leaf: the record's five bytes, split 0, method 0, then the 4096
// samples), from where they lie in the coded stream into the tiles' own
// blocks: the bytes and places the decoder copies.
void copyStoredSet(benchmark::State &state, const Set *s)
{
    std::vector<Tile8> tiles = tilesOf<Tile8>(*s);
    BuffArc in(int(s->raw.size() * 2 + (1 << 16)));
    in.version = 3;
    std::vector<std::pair<size_t, uint8_t *>> copies; // stored place, destination
    for (Tile8 &t : tiles) {
        const size_t at = size_t(in.tell());
        t.write(in, 0);
        const uint8_t *r = in.data() + at;
        if (r[4] == 2 && r[5] == 0 && r[6] == 0 && t.data())
            copies.emplace_back(at + 7, t.data());
    }
    for (auto _ : state) {
        for (const auto &c : copies)
            std::memcpy(c.second, in.data() + c.first, 4096);
        benchmark::DoNotOptimize(tiles.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(copies.size()) * 4096);
}

// zlib level 1 on each tile's bytes, as the codec sees them, through one
// stream reset per tile (so that zlib does not pay for its set-up per tile).
void zlibCompressSet(benchmark::State &state, const Set *s)
{
    const uInt tileBytes = uInt(4096 * s->sampleBytes);
    std::vector<uint8_t> out(compressBound(tileBytes));
    z_stream z{};
    deflateInit(&z, 1);
    size_t total = 0;
    for (auto _ : state) {
        total = 0;
        for (int t = 0; t < s->tiles(); ++t) {
            deflateReset(&z);
            z.next_in = const_cast<Bytef *>(s->raw.data() + size_t(t) * tileBytes);
            z.avail_in = tileBytes;
            z.next_out = out.data();
            z.avail_out = uInt(out.size());
            deflate(&z, Z_FINISH);
            total += out.size() - z.avail_out;
        }
        benchmark::DoNotOptimize(out.data());
    }
    deflateEnd(&z);
    state.SetBytesProcessed(state.iterations() * int64_t(s->raw.size()));
    state.counters["share"] = double(total) / double(s->raw.size());
}

void zlibUncompressSet(benchmark::State &state, const Set *s)
{
    const uInt tileBytes = uInt(4096 * s->sampleBytes);
    std::vector<std::vector<uint8_t>> packed(size_t(s->tiles()));
    for (int t = 0; t < s->tiles(); ++t) {
        uLongf len = compressBound(tileBytes);
        packed[t].resize(len);
        compress2(packed[t].data(), &len, s->raw.data() + size_t(t) * tileBytes, tileBytes, 1);
        packed[t].resize(len);
    }
    std::vector<uint8_t> back(tileBytes);
    z_stream z{};
    inflateInit(&z);
    for (auto _ : state) {
        for (int t = 0; t < s->tiles(); ++t) {
            inflateReset(&z);
            z.next_in = packed[t].data();
            z.avail_in = uInt(packed[t].size());
            z.next_out = back.data();
            z.avail_out = tileBytes;
            inflate(&z, Z_FINISH);
        }
        benchmark::DoNotOptimize(back.data());
    }
    inflateEnd(&z);
    state.SetBytesProcessed(state.iterations() * int64_t(s->raw.size()));
}

// LZ4 (its default, fastest mode) on each tile's bytes.
void lz4CompressSet(benchmark::State &state, const Set *s)
{
    const int tileBytes = 4096 * s->sampleBytes;
    std::vector<char> out(size_t(LZ4_compressBound(tileBytes)));
    size_t total = 0;
    for (auto _ : state) {
        total = 0;
        for (int t = 0; t < s->tiles(); ++t)
            total += size_t(LZ4_compress_default(reinterpret_cast<const char *>(s->raw.data()) + size_t(t) * tileBytes,
                                                 out.data(), tileBytes, int(out.size())));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(s->raw.size()));
    state.counters["share"] = double(total) / double(s->raw.size());
}

void lz4DecompressSet(benchmark::State &state, const Set *s)
{
    const int tileBytes = 4096 * s->sampleBytes;
    std::vector<std::vector<char>> packed(size_t(s->tiles()));
    for (int t = 0; t < s->tiles(); ++t) {
        packed[t].resize(size_t(LZ4_compressBound(tileBytes)));
        const int len = LZ4_compress_default(reinterpret_cast<const char *>(s->raw.data()) + size_t(t) * tileBytes,
                                             packed[t].data(), tileBytes, int(packed[t].size()));
        packed[t].resize(size_t(len));
    }
    std::vector<char> back(static_cast<size_t>(tileBytes));
    for (auto _ : state) {
        for (int t = 0; t < s->tiles(); ++t)
            LZ4_decompress_safe(packed[t].data(), back.data(), int(packed[t].size()), tileBytes);
        benchmark::DoNotOptimize(back.data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(s->raw.size()));
}

// Console output as usual, and the rates and shares kept for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs) {
            const std::string key = qzbench::runKey(r);
            if (r.error_occurred || key.empty())
                continue;
            const auto rate = r.counters.find("bytes_per_second");
            if (rate != r.counters.end())
                rates[key] = rate->second.value / 1e6;
            const auto share = r.counters.find("share");
            if (share != r.counters.end())
                shares[key] = share->second.value;
        }
    }
    std::map<std::string, double> rates;
    std::map<std::string, double> shares;
};

void printSummary(const SummaryReporter &reporter)
{
    auto rate = [&](const std::string &name) {
        const auto it = reporter.rates.find(name);
        return it == reporter.rates.end() ? 0.0 : it->second;
    };
    auto share = [&](const std::string &name) {
        const auto it = reporter.shares.find(name);
        return it == reporter.shares.end() ? 0.0 : it->second * 100.0;
    };
    std::printf("\nMB/s of raw sample bytes (x memcpy of the same bytes); coded size as %% of raw\n");
    std::printf("%-8s %-20s %10s %9s %8s\n", "set", "coder", "MB/s", "x memcpy", "size %");
    for (const Set &s : sets()) {
        const std::string n = s.name;
        const double copy = rate("Memcpy/" + n);
        std::printf("%-8s %-20s %10.0f %9s %8s\n", s.name, "memcpy", copy, "1", "100");
        const char *rows[][3] = {
            {"codec v3 encode", "Encode/", "/v3"}, {"codec v3 decode", "Decode/", "/v3"},
            {"v3 decode, SSE2", "DecodeSse2/", "/v3"},
            {"codec v0 encode", "Encode/", "/v0"}, {"codec v0 decode", "Decode/", "/v0"},
            {"zlib-1 compress", "Zlib1Compress/", ""}, {"zlib-1 uncompress", "Zlib1Uncompress/", ""},
            {"lz4 compress", "Lz4Compress/", ""},      {"lz4 decompress", "Lz4Decompress/", ""},
        };
        for (const auto &row : rows) {
            const std::string name = std::string(row[1]) + n + row[2];
            const double r = rate(name);
            if (std::string(row[1]) == "DecodeSse2/" && s.sampleBytes != 1)
                continue;
            const std::string sizeName =
                std::string(row[1]) == "Decode/" || std::string(row[1]) == "DecodeSse2/" ? "Encode/" + n + row[2]
                : std::string(row[1]) == "Zlib1Uncompress/" ? "Zlib1Compress/" + n
                : std::string(row[1]) == "Lz4Decompress/"   ? "Lz4Compress/" + n
                                                             : name;
            char ratio[32];
            std::snprintf(ratio, sizeof ratio, "%.3f", copy > 0 ? r / copy : 0.0);
            std::printf("%-8s %-20s %10.0f %9s %7.1f%%\n", s.name, row[0], r, ratio, share(sizeName));
        }
    }
    // The codec's rates as multiples of the references' on the same tiles.
    auto times = [&](const std::string &a, const std::string &b) {
        const double rb = rate(b);
        return rb > 0 ? rate(a) / rb : 0.0;
    };
    std::printf("\nratios in this run\n");
    for (const Set &s : sets()) {
        const std::string n = s.name;
        std::printf("%-8s v3 decode / zlib-1 uncompress %6.2f   v3 encode / zlib-1 compress %6.2f\n", s.name,
                    times("Decode/" + n + "/v3", "Zlib1Uncompress/" + n), times("Encode/" + n + "/v3", "Zlib1Compress/" + n));
        std::printf("%-8s v3 decode / lz4 decompress    %6.2f   v3 encode / v0 encode       %6.2f\n", s.name,
                    times("Decode/" + n + "/v3", "Lz4Decompress/" + n), times("Encode/" + n + "/v3", "Encode/" + n + "/v0"));
        if (s.sampleBytes == 1 && tilecodec::ssse3::available())
            std::printf("%-8s SSE2 roads: v3 decode / zlib-1 uncompress %6.2f   v3 decode / lz4 decompress %6.2f\n",
                        s.name, times("DecodeSse2/" + n + "/v3", "Zlib1Uncompress/" + n),
                        times("DecodeSse2/" + n + "/v3", "Lz4Decompress/" + n));
    }
    if (photoSets().empty())
        return;
    std::printf("\nper photograph, 8-bit tiles (v3 decode as multiples of the references; SSE2 roads in "
                "brackets; tiles by the codec's choice, %% of the photograph's tiles)\n");
    std::printf("%-20s %6s %16s %16s %9s %7s %6s %6s %6s %6s\n", "photograph", "tiles", "/ zlib-1 (sse2)",
                "/ lz4 (sse2)", "/ memcpy", "lz4 %", "raw", "fill", "pred", "mask");
    for (const PhotoSet &p : photoSets()) {
        const std::string n = "photo/" + p.name;
        const bool sse2 = tilecodec::ssse3::available();
        char z[32], l[32];
        std::snprintf(z, sizeof z, "%6.2f (%6.2f)", times("Decode/" + n + "/v3", "Zlib1Uncompress/" + n),
                      sse2 ? times("DecodeSse2/" + n + "/v3", "Zlib1Uncompress/" + n) : 0.0);
        std::snprintf(l, sizeof l, "%6.2f (%6.2f)", times("Decode/" + n + "/v3", "Lz4Decompress/" + n),
                      sse2 ? times("DecodeSse2/" + n + "/v3", "Lz4Decompress/" + n) : 0.0);
        const Methods &m = p.methods;
        std::printf("%-20s %6d %16s %16s %9.3f %6.1f%% %5.1f%% %5.1f%% %5.1f%% %5.1f%%\n", p.name.c_str(),
                    p.set.tiles(), z, l, times("Decode/" + n + "/v3", "Memcpy/" + n), share("Lz4Compress/" + n),
                    100 * m.raw, 100 * m.fill, 100 * m.predictor, 100 * m.mask);
    }
    // The raw-kept tiles against memcpy of their samples from where they lie
    // in the coded stream into the tiles' blocks, beside memcpy of the same
    // samples as one buffer (the "/ memcpy" column above).
    if (rate("MemcpyStored/photo/raw-coded") > 0)
        std::printf("\nraw-coded: v3 decode / memcpy of the stored samples from their places into the tiles' blocks "
                    "%.3f (SSE2 roads %.3f); / memcpy of one buffer %.3f\n",
                    times("Decode/photo/raw-coded/v3", "MemcpyStored/photo/raw-coded"),
                    tilecodec::ssse3::available()
                        ? times("DecodeSse2/photo/raw-coded/v3", "MemcpyStored/photo/raw-coded")
                        : 0.0,
                    times("Decode/photo/raw-coded/v3", "Memcpy/photo/raw-coded"));
}

} // namespace

int main(int argc, char **argv)
{
    for (const Set &s : sets()) {
        const std::string n = s.name;
        benchmark::RegisterBenchmark(("Memcpy/" + n).c_str(), copySet, &s);
        for (int version : {3, 0}) {
            const std::string v = "/v" + std::to_string(version);
            benchmark::RegisterBenchmark(("Encode/" + n + v).c_str(), encodeSet, &s, version);
            benchmark::RegisterBenchmark(("Decode/" + n + v).c_str(), decodeSet, &s, version);
            if (s.sampleBytes == 1 && version == 3 && tilecodec::ssse3::available())
                benchmark::RegisterBenchmark(("DecodeSse2/" + n + v).c_str(), decodeSse2Set, &s, version);
        }
        benchmark::RegisterBenchmark(("Zlib1Compress/" + n).c_str(), zlibCompressSet, &s);
        benchmark::RegisterBenchmark(("Zlib1Uncompress/" + n).c_str(), zlibUncompressSet, &s);
        benchmark::RegisterBenchmark(("Lz4Compress/" + n).c_str(), lz4CompressSet, &s);
        benchmark::RegisterBenchmark(("Lz4Decompress/" + n).c_str(), lz4DecompressSet, &s);
    }
    for (const PhotoSet &p : photoSets()) {
        const std::string n = "photo/" + p.name;
        const Set *s = &p.set;
        benchmark::RegisterBenchmark(("Memcpy/" + n).c_str(), copySet, s);
        if (p.name == "raw-coded")
            benchmark::RegisterBenchmark(("MemcpyStored/" + n).c_str(), copyStoredSet, s);
        benchmark::RegisterBenchmark(("Decode/" + n + "/v3").c_str(), decodeSet, s, 3);
        if (tilecodec::ssse3::available())
            benchmark::RegisterBenchmark(("DecodeSse2/" + n + "/v3").c_str(), decodeSse2Set, s, 3);
        benchmark::RegisterBenchmark(("Zlib1Uncompress/" + n).c_str(), zlibUncompressSet, s);
        benchmark::RegisterBenchmark(("Lz4Compress/" + n).c_str(), lz4CompressSet, s);
        benchmark::RegisterBenchmark(("Lz4Decompress/" + n).c_str(), lz4DecompressSet, s);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printSummary(reporter);
    benchmark::Shutdown();
    return 0;
}
