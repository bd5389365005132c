// Reading damaged settings files never asks for much memory: every word of
// a full file set to a count no data backs, and every truncation, read with
// the largest single allocation recorded. Likewise the palette's parts of
// archives whose offsets and sizes lie (tests/data/ifi). This program replaces the global
// operator new so that it can see every request.
#include "framework/core/BuffArc.h"
#include "mail/app/MailSettings.h"
#include "mail/app/PartItems.h"
#include "tests/album/dialogs/IfiManifest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

bool g_watching = false;
size_t g_largest = 0;

} // namespace

void *operator new(size_t size)
{
    if (g_watching && size > g_largest)
        g_largest = size;
    void *p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    return p;
}
// Our operator new takes its blocks from malloc: free is the match.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void *p) noexcept { std::free(p); }
void operator delete(void *p, size_t) noexcept { operator delete(p); }

namespace {

TEST(MailSettingsAlloc, DamagedFilesAskForLittleMemory)
{
    MailSettings full;
    full.smtpServer.set("smtp.test");
    for (int i = 0; i < 3; ++i) {
        SendHistoryEntry e;
        e.address.set("a@x.test");
        e.subject.set("subject");
        full.sendHistory.add(e);
    }
    full.historyColumns.append(80);
    QZ::BuffArc written;
    full.write(written, QZ::String("folder"), QZ::String("book"));
    const std::vector<uint8_t> good(written.data(), written.data() + written.size());

    std::vector<std::vector<uint8_t>> damaged;
    for (size_t at = 0; at + 4 <= good.size(); at += 4)
        for (uint32_t huge : {0x7fffffffu, 0x3fffffffu}) {
            std::vector<uint8_t> bad = good;
            std::memcpy(&bad[at], &huge, 4);
            damaged.push_back(bad);
        }
    for (size_t n = 0; n < good.size(); n += 3)
        damaged.emplace_back(good.begin(), good.begin() + static_cast<long>(n));
    for (const std::vector<uint8_t> &bytes : damaged) {
        QZ::BuffArc a;
        a.write(bytes.data(), static_cast<int>(bytes.size()));
        a.seek(0);
        MailSettings s;
        QZ::String folder, book;
        g_largest = 0;
        g_watching = true;
        s.read(a, folder, book);
        g_watching = false;
        // The history's first growth (1,000 entries) is the most any read asks.
        EXPECT_LE(g_largest, 1001 * sizeof(SendHistoryEntry)) << bytes.size();
    }
}

TEST(MailSettingsAlloc, LyingPartArchivesAskForNoMoreThanTheFileHolds)
{
    // lengths.ifi lists nothing; the others list entries whose numbers lie.
    for (const char *name : {"badbody.ifi", "cutshort.ifi", "cutlong.ifi", "lengths.ifi", "plain.ifi"}) {
        const std::string path = QZTest::ifiFixture(name);
        const size_t size = QZTest::readFileBytes(path).size();
        g_largest = 0;
        g_watching = true;
        PartItems items;
        readArchiveParts(path.c_str(), items);
        for (const auto &item : items) {
            CByteArray body, thumb;
            readPartBody(*item, body);
            readPartThumbnail(*item, thumb);
        }
        g_watching = false;
        // The reader takes a payload longer than the file in 64 KiB steps.
        EXPECT_LE(g_largest, size + 65536 + 4096) << name;
    }
}

} // namespace
