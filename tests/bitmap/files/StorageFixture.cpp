/*
 * Builds a structured storage file for tests, with an "Image" stream, a "Stat" stream and the two
 * standard property sets. The picture and both stream contents are prepared in memory first, then
 * written through COM, each step running only if the ones before it succeeded. The storage is
 * committed and released at the end, so the caller can open the path once the function returns. A
 * false result may leave a partly written file behind.
 */
#include "tests/bitmap/files/StorageFixture.h"

#include "framework/bitmap/files/QZF.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/core/BuffArc.h"
#include "framework/tiles/Plane8.h"

#include <windows.h>
#include <objbase.h>

#include <cstring>
#include <string>
#include <vector>

namespace QZTest {

const char *const kFixtureTitle = "写真の題名";
const char *const kFixtureManager = "管理者";
const char *const kFixtureCompany = "会社名";
const char *const kFixtureCategory = "分類";

namespace {

// The length -1 makes the conversion include the terminator, so data() can be passed as a finished
// wide string. The first call only measures.
std::vector<WCHAR> wide(const char *s)
{
    const int n = MultiByteToWideChar(CP_ACP, 0, s, -1, nullptr, 0);
    std::vector<WCHAR> w(n);
    MultiByteToWideChar(CP_ACP, 0, s, -1, w.data(), n);
    return w;
}

// Creates or replaces one stream. A short write counts as failure, and the stream is released
// either way. Exclusive sharing is what compound files require for their streams.
bool writeStream(IStorage *stg, const WCHAR *name, const void *bytes, ULONG n)
{
    IStream *s = nullptr;
    if (FAILED(stg->CreateStream(name, STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &s)))
        return false;
    ULONG done = 0;
    const bool ok = SUCCEEDED(s->Write(bytes, n, &done)) && done == n;
    s->Release();
    return ok;
}

// Writes n string properties; ids and texts are parallel arrays of that length.
bool writeSet(IPropertySetStorage *pss, REFFMTID fmtid, const PROPID *ids, const char *const *texts, int n)
{
    IPropertyStorage *ps = nullptr;
    if (FAILED(pss->Create(fmtid, nullptr, PROPSETFLAG_ANSI, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                           &ps)))
        return false;
    std::vector<PROPSPEC> specs(n);
    std::vector<PROPVARIANT> values(n);
    for (int i = 0; i < n; ++i) {
        specs[i].ulKind = PRSPEC_PROPID;
        specs[i].propid = ids[i];
        PropVariantInit(&values[i]);
        values[i].vt = VT_LPSTR;
        // The cast only satisfies the non-const field, as the texts are just read. The values must
        // not be cleared afterwards, because that would try to free string literals.
        values[i].pszVal = const_cast<char *>(texts[i]);
    }
    // The 2 is the first id that could be given to properties specified by name. All of these are
    // specified by id, so it assigns none.
    const bool ok = SUCCEEDED(ps->WriteMultiple(n, specs.data(), values.data(), 2));
    ps->Commit(STGC_DEFAULT);
    ps->Release();
    return ok;
}

// One length byte and then the characters, without a terminator: "one" becomes 03 6F 6E 65. The
// strings used here are short enough for a single byte.
std::string archiveString(const char *s)
{
    const size_t n = std::strlen(s);
    return std::string(1, static_cast<char>(n)) + s;
}

} // namespace

bool writeStorageFixture(const char *path, bool withBlock, int32_t blockVersion)
{
    // The picture.
    QZ::FBitmapRGB picture(20, 10, 1, 8, true);
    for (int c = 0; c < 3; ++c) {
        QZ::Plane8 p(20, 10);
        p.allocate(false);
        for (int i = 0; i < 200; ++i)
            p.data[i] = static_cast<uint8_t>(i + c * 60);
        picture.childAt(c)->writeRect8(QZ::FBitmap::Point(0, 0), QZ::FBitmap::Point(0, 0), 20, 10, p, false);
    }
    // The block is filled in either case, but reaches the stream only when withBlock is set. The
    // six words take offsets 0 to 23, with blockVersion first, and one more word goes to 384.
    uint8_t block[644] = {};
    const int32_t words[] = {blockVersion, 11, 22, 33, 16, 1};
    std::memcpy(block, words, sizeof words);
    const int32_t w384 = 0xFFFF;
    std::memcpy(block + 384, &w384, 4);
    QZ::BuffArc image;
    QZ::writeQZF(picture, image, nullptr, withBlock ? block : nullptr, withBlock ? 644 : 0, QZ::kQZFInfoBlockType,
                 2, -1, nullptr, true);
    // The tail is a little-endian count of 3 and its three bytes. The explicit length 7 is needed
    // because the count contains zeros. The whole stream is 4 + 4 + 6 + 7 = 21 bytes.
    const std::string stat = archiveString("one") + archiveString("two") + archiveString("three") +
                             std::string("\x03\x00\x00\x00xyz", 7);

    const std::vector<WCHAR> w = wide(path);
    IStorage *stg = nullptr;
    if (FAILED(StgCreateDocfile(w.data(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &stg)))
        return false;
    bool ok = writeStream(stg, L"Image", image.data(), static_cast<ULONG>(image.size())) &&
              writeStream(stg, L"Stat", stat.data(), static_cast<ULONG>(stat.size()));
    IPropertySetStorage *pss = nullptr;
    // Taking the else branch also covers a failed stream write, where ok is already false. The
    // interface is released only where it was obtained.
    if (ok && SUCCEEDED(stg->QueryInterface(IID_IPropertySetStorage, reinterpret_cast<void **>(&pss)))) {
        const PROPID summaryIds[] = {PIDSI_TITLE, PIDSI_AUTHOR};
        const char *const summaryTexts[] = {kFixtureTitle, "author"};
        const PROPID docIds[] = {PIDDSI_MANAGER, PIDDSI_COMPANY, PIDDSI_CATEGORY};
        const char *const docTexts[] = {kFixtureManager, kFixtureCompany, kFixtureCategory};
        ok = writeSet(pss, FMTID_SummaryInformation, summaryIds, summaryTexts, 2) &&
             writeSet(pss, FMTID_DocSummaryInformation, docIds, docTexts, 3);
        pss->Release();
    } else {
        ok = false;
    }
    ok = ok && SUCCEEDED(stg->Commit(STGC_DEFAULT));
    // This releases the exclusive hold on the file, so it has to happen on the failing paths too.
    stg->Release();
    return ok;
}

} // namespace QZTest
