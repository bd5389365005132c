/*
 * Checks that read() without a folder argument, and rebasePath() on a single path, put stored
 * paths below Env\Lumoro in the folder getProgramFolder() reports.
 */
#include "album/model/CAlbumBookInfo.h"

#include "album/model/AlbumFiles.h"
#include "framework/core/BuffArc.h"

#include <gtest/gtest.h>

namespace {

TEST(AlbumBookInfo, ReadPlacesPathsBelowTheProgramsDataFolder)
{
    CAlbumBookInfo info;
    info.pageWidth = 1170; // a page the reader accepts
    info.pageHeight = 826;
    info.coverTexture = "C:\\P\\Env\\Lumoro\\Texture\\Page\\T01\\t.jpg";
    info.innerTemplate = "Template\\Page\\0506.fff";
    QZ::BuffArc arc;
    ASSERT_TRUE(info.write(arc));
    // write() leaves the position behind the record, so reading has to go back to the start.
    arc.seek(0);
    CAlbumBookInfo back;
    ASSERT_TRUE(back.read(arc));
    CString program;
    getProgramFolder(program);
    EXPECT_EQ(back.coverTexture, program + "Env\\Lumoro\\Texture\\Page\\T01\\t.jpg");
    EXPECT_EQ(back.innerTemplate, program + "Env\\Lumoro\\Template\\Page\\0506.fff");

    CString path = "Texture\\Bind\\b.png";
    CAlbumBookInfo::rebasePath(path);
    EXPECT_EQ(path, program + "Env\\Lumoro\\Texture\\Bind\\b.png");
}

} // namespace
