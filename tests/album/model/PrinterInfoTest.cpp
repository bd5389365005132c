// The printer record on the file printer of the prefix (A4 and Letter at
// 300 dpi, 47-pixel margins): what it takes from the default printer and a
// job, the paper it measures, and the blocks it hands the application.
#include "album/model/FPrinterInfo.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestPrinter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

int paperOfDevMode(HGLOBAL block)
{
    const auto *mode = static_cast<const DEVMODEA *>(::GlobalLock(block));
    const int id = mode ? mode->dmPaperSize : -2;
    ::GlobalUnlock(block);
    return id;
}

TEST(AlbumPrinterInfo, DefaultPrinterPaperAndTheApplicationsBlocks)
{
    // Nothing is printed: the jobs of other tests stay where they go.
    ASSERT_TRUE(QZTest::installFilePrinter(std::string()));
    CWinApp app("printer tests");

    FPrinterInfo info;
    ASSERT_EQ(info.initFromDefaultPrinter(), 1);
    EXPECT_STREQ(info.deviceName(), QZTest::kTestPrinterName);
    EXPECT_STREQ(info.portName(), "QZFILE:");
    EXPECT_EQ(info.getPaperId(), DMPAPER_A4);
    EXPECT_TRUE(info.isPortrait());
    // 1/100 mm of the device: 2479 x 3508 and 47 pixels at 300 dpi.
    int w = 0, h = 0;
    ASSERT_TRUE(info.getPaperSize(w, h));
    EXPECT_EQ(w, 20989);
    EXPECT_EQ(h, 29701);
    int x = -1, y = -1;
    EXPECT_EQ(info.getPrintOffset(x, y), 1);
    EXPECT_EQ(x, 398);
    EXPECT_EQ(y, 398);

    ASSERT_EQ(info.setPaperId(DMPAPER_LETTER), 1);
    EXPECT_EQ(info.getPaperId(), DMPAPER_LETTER);
    ASSERT_TRUE(info.getPaperSize(w, h));
    EXPECT_NEAR(w, 21590, 10);
    EXPECT_NEAR(h, 27940, 10);
    EXPECT_EQ(info.setPaperId(-1), 0);

    // The application takes the record's printer: a DEVNAMES block of the
    // three names and a copy of its DEVMODE.
    ASSERT_EQ(info.selectAsAppPrinter(nullptr), 1);
    ASSERT_NE(app.m_hDevNames, nullptr);
    EXPECT_EQ(paperOfDevMode(app.m_hDevMode), DMPAPER_LETTER);
    EXPECT_NE(app.m_hDevMode, info.devMode());
    {
        const auto *names = static_cast<const DEVNAMES *>(::GlobalLock(app.m_hDevNames));
        const char *base = reinterpret_cast<const char *>(names);
        const size_t dl = info.driverName().GetLength(), vl = info.deviceName().GetLength();
        EXPECT_EQ(names->wDriverOffset, 8);
        EXPECT_EQ(names->wDeviceOffset, dl + 9);
        EXPECT_EQ(names->wOutputOffset, dl + vl + 10);
        EXPECT_EQ(names->wDefault, info.defaultFlag());
        EXPECT_STREQ(base + 8, info.driverName());
        EXPECT_STREQ(base + names->wDeviceOffset, QZTest::kTestPrinterName);
        EXPECT_STREQ(base + names->wOutputOffset, "QZFILE:");
        EXPECT_GE(::GlobalSize(app.m_hDevNames), dl + vl + 7 + 11);
        ::GlobalUnlock(app.m_hDevNames);
    }
    // A paper the printer lacks gives way to the printer's own.
    ASSERT_EQ(info.setPaperId(12345), 1);
    ASSERT_EQ(info.selectAsAppPrinter(nullptr), 1);
    EXPECT_EQ(paperOfDevMode(app.m_hDevMode), DMPAPER_A4);
    EXPECT_EQ(info.getPaperId(), 12345); // the record's own stays

    // A job's dialog: the record follows it.
    CPrintInfo job;
    ASSERT_TRUE(app.GetPrinterDeviceDefaults(&job.m_pPD->m_pd));
    FPrinterInfo fromJob;
    EXPECT_EQ(fromJob.setFromPrintInfo(&job), 1);
    EXPECT_EQ(fromJob.getPaperId(), DMPAPER_A4);
    EXPECT_EQ(fromJob.devModeSize(), info.devModeSize());

    // A record whose DEVMODE is shorter than the driver's (its private part
    // cut off) and whose paper the printer lacks: the driver's defaults are
    // copied into it only as far as it holds, and the header never claims
    // more than the block the application gets.
    const auto *full = static_cast<const DEVMODEA *>(::GlobalLock(app.m_hDevMode));
    ASSERT_GT(full->dmDriverExtra, 0);
    HGLOBAL shortMode = ::GlobalAlloc(GMEM_MOVEABLE, full->dmSize);
    auto *cut = static_cast<DEVMODEA *>(::GlobalLock(shortMode));
    std::memcpy(cut, full, full->dmSize);
    cut->dmDriverExtra = 0;
    cut->dmPaperSize = 12345;
    ::GlobalUnlock(shortMode);
    ::GlobalUnlock(app.m_hDevMode);
    CPrintInfo cutJob;
    cutJob.m_pPD->m_pd.hDevMode = shortMode;
    cutJob.m_pPD->m_pd.hDevNames = app.m_hDevNames;
    FPrinterInfo shortRecord;
    ASSERT_EQ(shortRecord.setFromPrintInfo(&cutJob), 1);
    ASSERT_EQ(shortRecord.selectAsAppPrinter(nullptr), 1);
    const auto *taken = static_cast<const DEVMODEA *>(::GlobalLock(app.m_hDevMode));
    EXPECT_EQ(taken->dmPaperSize, DMPAPER_A4);
    EXPECT_LE(size_t(taken->dmSize) + taken->dmDriverExtra, ::GlobalSize(app.m_hDevMode));
    ::GlobalUnlock(app.m_hDevMode);
    cutJob.m_pPD->m_pd.hDevNames = nullptr;
    ::GlobalFree(shortMode);

    job.m_pPD->m_pd.hDevMode = job.m_pPD->m_pd.hDevNames = nullptr; // a dialog without a printer
    EXPECT_EQ(fromJob.setFromPrintInfo(nullptr), 0);
    EXPECT_EQ(fromJob.setFromPrintInfo(&job), 0);
}

TEST(AlbumPrinterInfo, WithoutADevModeNothingIsCopiedOrMeasured)
{
    HGLOBAL target = ::GlobalAlloc(GMEM_MOVEABLE, 16);
    EXPECT_EQ(copyDevMode(&target, nullptr), 0u);
    EXPECT_EQ(target, nullptr);
    FPrinterInfo empty;
    EXPECT_EQ(empty.getPaperId(), -1);
    EXPECT_FALSE(empty.isPortrait());
    EXPECT_EQ(empty.setPaperId(9), 0);
    EXPECT_EQ(empty.selectAsAppPrinter(nullptr), 0);
}

} // namespace
