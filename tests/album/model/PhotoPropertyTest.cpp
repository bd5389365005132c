#include "album/model/PhotoProperty.h"

#include "album/model/CAlbumPhotoInfo.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <ctime>
#include <string>

namespace {

// The expected time text through Win32's own conversion (FILETIME to local
// SYSTEMTIME); the weekday's name is the run-time's in its current locale
// (the program's path helpers select the Japanese one).
std::string timeTextOf(int32_t unixTime)
{
    const ULONGLONG ticks = (static_cast<ULONGLONG>(unixTime) + 11644473600ULL) * 10000000ULL;
    FILETIME utc{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)}, local;
    SYSTEMTIME st;
    EXPECT_TRUE(FileTimeToLocalFileTime(&utc, &local));
    EXPECT_TRUE(FileTimeToSystemTime(&local, &st));
    std::tm day = {};
    day.tm_wday = st.wDayOfWeek;
    char weekday[32] = "";
    std::strftime(weekday, sizeof weekday, "%a", &day);
    char text[128];
    std::snprintf(text, sizeof text, "%04d年 %02d月 %02d日(%s) %02d時 %02d分 %02d秒", st.wYear, st.wMonth, st.wDay,
                  weekday, st.wHour, st.wMinute, st.wSecond);
    return text;
}

TEST(PhotoProperty, FileAndExifTexts)
{
    QZTest::TempDir dir;
    const std::string bytes = QZTest::readFileBytes(QZTest::fixturePath("exif/ii.jpg"));
    {
        FILE *f = std::fopen(dir.file("photo.jpg").c_str(), "wb");
        ASSERT_TRUE(f);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    CAlbumPhotoInfo photo;
    photo.albumFolder = CString((dir.path() + "\\").c_str());
    photo.pictureName = "photo.jpg";
    photo.pictureSize = 1234;
    photo.pictureTime = 1052043630; // 2003-05-04 10:20:30 UTC

    EXPECT_EQ(std::string(PhotoProperty::fileText(photo)),
              "ファイル名　：　photo.jpg\r\n"
              "ファイルの大きさ　：　1234 バイト\r\n"
              "ファイル最終更新日時　：　" +
                  timeTextOf(photo.pictureTime) + "\r\n");

    const std::string exif(PhotoProperty::exifText(photo));
    EXPECT_EQ(exif.rfind("【Ｅｘｉｆバージョン】0220\r\n【メーカー名】Morlang Camera\r\n【機種名】QZ-100\r\n"
                         "【撮影日時】2003年 5月 4日  10時 20分 30秒\r\n",
                         0),
              0u);
    EXPECT_NE(exif.find("【シャッター速度】1/60 秒\r\n"), std::string::npos);
    // One line per item of the dialog's request (16 of its 18 tags are in the file).
    size_t lines = 0;
    for (size_t at = exif.find("\r\n"); at != std::string::npos; at = exif.find("\r\n", at + 2))
        ++lines;
    EXPECT_EQ(lines, 16u);
    const std::string last = "【圧縮率】5.0\r\n";
    ASSERT_GE(exif.size(), last.size());
    EXPECT_EQ(exif.substr(exif.size() - last.size()), last);

    // No stored file: the EXIF box stays empty, the file lines still show.
    photo.pictureName = "missing.jpg";
    EXPECT_TRUE(PhotoProperty::exifText(photo).IsEmpty());
    EXPECT_EQ(std::string(PhotoProperty::fileText(photo)).rfind("ファイル名　：　missing.jpg\r\n", 0), 0u);
}

} // namespace
