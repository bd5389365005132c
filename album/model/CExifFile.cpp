/*
 * Reads chosen Exif tags from a JPEG file and turns them into Japanese names and values for
 * display. readItems runs the whole path: findExifSegment locates the TIFF block and the picture
 * size, readDirectories fills dirs_ with the requested tags, and formatItems makes the text. The
 * steps share the open file, the byte order and the position of the TIFF block, from which the
 * offsets in the directories are counted. The file must stay open until formatting ends, because
 * values longer than four bytes are fetched only then. The byte readers throw err_t at the end of
 * the file, and the methods that parse catch it.
 */
#include "album/model/CExifFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#ifdef _WIN32
#include <share.h>
#endif

namespace {

// Bytes per value, indexed by the Exif type number. Type 0 has size 0, which formatValue treats as
// no value. An index must be checked to be below 13 first.
constexpr int kTypeSizes[13] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};

// The entry whose value is the offset of the Exif sub-directory.
constexpr uint16_t kExifPointer = 0x8769;

struct TagName {
    uint16_t tag;
    const char *name;
};
// A tag is shown only if it has a name here and a case in formatValue; formatItems drops an item
// that lacks either.
constexpr TagName kTagNames[] = {
    {0x010E, "画像の説明"},   {0x010F, "メーカー名"},     {0x0110, "機種名"},       {0x0131, "ファームウェア"},
    {0x8298, "画像の著作権"}, {0x829A, "シャッター速度"}, {0x829D, "Ｆ値"},         {0x8822, "露光制御"},
    {0x8827, "ＩＳＯ感度"},   {0x9000, "Ｅｘｉｆバージョン"}, {0x9003, "撮影日時"}, {0x9102, "圧縮率"},
    {0x9202, "絞り"},         {0x9207, "測光モード"},     {0x9208, "光源"},         {0x9209, "フラッシュ"},
    {0x920A, "焦点距離"},     {0xA002, "画像の横幅"},     {0xA003, "画像の高さ"},
};

struct ValueText {
    int value;
    const char *text;
};

constexpr ValueText kExposurePrograms[] = {
    {0, "未定義"},       {1, "マニュアル"},     {2, "ノーマルプログラム"},
    {3, "露出優先"},     {4, "シャッター優先"}, {5, "被写界深度方向にバイアス"},
    {6, "シャッタースピード高速側にバイアス"}, {7, "ポートレイトモード"}, {8, "ランドスケープモード"},
};
constexpr ValueText kMeteringModes[] = {
    {0, "不明"}, {1, "平均"}, {2, "中央重点"}, {3, "スポット"}, {4, "マルチスポット"}, {5, "分割測光"}, {6, "部分測光"},
};
constexpr ValueText kLightSources[] = {
    {0, "不明"},     {1, "昼光"},   {2, "蛍光灯"}, {3, "タングステン"}, {4, "フラッシュ"}, {9, "晴れ"},
    {10, "曇り"},    {11, "日陰"},  {12, "蛍光灯(D 5700-7100K)"},       {13, "蛍光灯(N 4600-5400K)"},
    {14, "蛍光灯(W 3900-4500K)"},  {15, "蛍光灯(WW 3200-3700K)"},      {17, "標準光A"},
    {18, "標準光B"}, {19, "標準光C"}, {20, "D55"}, {21, "D65"}, {22, "D75"}, {23, "D50"},
    {24, "ISOスタジオタングステン"},
};
// The whole tag value is the key, not its separate bits: 25 has a row of its own, while 9 has none
// and gets the fallback text.
constexpr ValueText kFlashModes[] = {
    {0, "未使用"},
    {1, "発光"},
    {5, "発光(リターン光未検出)"},
    {7, "発光(リターン光検出)"},
    {13, "発光(強制フラッシュ/リターン光未検出)"},
    {15, "発光(強制フラッシュ/リターン光検出)"},
    {16, "発光禁止"},
    {24, "未発光(Auto mode)"},
    {25, "発光(Auto mode)"},
    {29, "発光(Auto mode/リターン光未検出)"},
    {31, "発光(Auto mode/リターン光検出)"},
    {32, "ストロボ機能無し"},
    {65, "発光(赤目防止)"},
    {69, "発光(赤目防止/リターン光未検出)"},
    {71, "発光(赤目防止/リターン光検出)"},
    {73, "発光(強制フラッシュ/赤目防止)"},
    {77, "発光(強制フラッシュ/赤目防止/リターン光未検出)"},
    {79, "発光(強制フラッシュ/赤目防止/リターン光検出)"},
    {89, "発光(Auto mode/赤目防止)"},
    {93, "発光(Auto mode/赤目防止/リターン光未検出)"},
    {95, "発光(Auto mode/赤目防止/リターン光検出)"},
};

// The first match wins. The table's length comes from its type, so rows can be added without a
// count.
template <size_t N> const char *lookup(const ValueText (&table)[N], int value, const char *otherwise)
{
    for (const ValueText &v : table)
        if (v.value == value)
            return v.text;
    return otherwise;
}

// Decimal digits of v; 0 counts as one digit.
int digits(uint32_t v)
{
    int n = 1;
    while (v >= 10) {
        v /= 10;
        ++n;
    }
    return n;
}


} // namespace

CExifFile::CExifFile()
    : file_(nullptr), error_(false), bigEndian_(false), tiffStart_(0), tiffLength_(0), width_(0), height_(0),
      dirs_(nullptr), dirCount_(0)
{
}

// Also closes a stream that was handed over through openStream.
CExifFile::~CExifFile()
{
    close();
    delete[] dirs_;
}

const char *CExifFile::tagName(uint16_t tag)
{
    for (const TagName &t : kTagNames)
        if (t.tag == tag)
            return t.name;
    return "";
}

// Chooses how many decimals show a quotient without padding: the digits of n without its trailing
// zeros, less the digits of the whole part, but at least one. 28/10 gives 2 - 1 = 1 for "2.8",
// 175/100 gives 3 - 1 = 2 for "1.75", and 5000/1000 gives 1 - 1 = 0, raised to 1 for "5.0".
int CExifFile::rationalDecimals(uint32_t n, uint32_t d)
{
    if (d == 0)
        return 1;
    uint32_t stripped = n;
    // The test for zero ends the loop for n = 0, which would otherwise divide for ever.
    while (stripped != 0 && stripped % 10 == 0)
        stripped /= 10;
    return std::max(1, digits(stripped) - digits(n / d));
}

bool CExifFile::open(const char *path, const char *mode)
{
    close();
#ifdef _WIN32
    // Other programs may read the file meanwhile, but not open it for writing.
    file_ = _fsopen(path, mode, _SH_DENYWR);
#else
    file_ = std::fopen(path, mode);
#endif
    if (!file_)
        return false;
    // Has to be set before the first read. The buffer is a member, so the stream must be closed
    // before this object goes away, as the destructor does.
    std::setvbuf(file_, buffer_, _IOFBF, sizeof buffer_);
    path_ = path;
    bigEndian_ = false;
    error_ = false;
    return true;
}

// Takes over the stream: close() or the destructor will close it, so the caller must not. A stream
// held before is closed even when the new one is null.
bool CExifFile::openStream(std::FILE *stream)
{
    close();
    file_ = stream;
    if (!file_)
        return false;
    std::setvbuf(file_, buffer_, _IOFBF, sizeof buffer_);
    bigEndian_ = false;
    error_ = false;
    return true;
}

void CExifFile::close()
{
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
}

// error_ is set only when nothing at all was read. A short read shows only in the returned count,
// which callers compare with what they asked for.
int CExifFile::read(void *buffer, int n)
{
    if (!file_ || n <= 0)
        return 0;
    const size_t got = std::fread(buffer, 1, static_cast<size_t>(n), file_);
    if (got == 0)
        error_ = true;
    return static_cast<int>(got);
}

uint8_t CExifFile::readByte()
{
    uint8_t b = 0;
    if (read(&b, 1) != 1)
        throw err_t{1};
    return b;
}

uint16_t CExifFile::read16()
{
    uint8_t b[2];
    if (read(b, 2) != 2)
        throw err_t{1};
    // Put together byte by byte, so the machine's own order does not matter: the bytes 01 02 give
    // 258 in big-endian order and 513 in little-endian.
    return bigEndian_ ? static_cast<uint16_t>(b[0] << 8 | b[1]) : static_cast<uint16_t>(b[1] << 8 | b[0]);
}

uint32_t CExifFile::read32()
{
    uint8_t b[4];
    if (read(b, 4) != 4)
        throw err_t{1};
    // Each byte is widened before the shift; as an int, a first byte of 0x80 or more would
    // overflow when moved up by 24 bits.
    if (bigEndian_)
        return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
    return uint32_t(b[3]) << 24 | uint32_t(b[2]) << 16 | uint32_t(b[1]) << 8 | b[0];
}

bool CExifFile::seek(long position) { return file_ && std::fseek(file_, position, SEEK_SET) == 0; }

long CExifFile::tell() const { return file_ ? std::ftell(file_) : -1; }

// Refuses to go backwards, so a bad length cannot send the marker loop round again. Moving past
// the end may succeed here; the next read then throws.
void CExifFile::skip(long n)
{
    if (n < 0 || std::fseek(file_, n, SEEK_CUR) != 0)
        throw err_t{1};
}

// Returns the length of the TIFF block, or 0 if there is none or no frame header gave a width and
// height. Run it before readDirectories, which works from tiffStart_ and tiffLength_.
int CExifFile::findExifSegment()
{
    tiffStart_ = 0;
    tiffLength_ = 0;
    width_ = height_ = 0;
    if (!file_)
        return 0;
    // JPEG lengths are big-endian whatever order the TIFF block uses; readDirectories sets the
    // latter for itself.
    setBigEndian(true);
    try {
        // The first SOI or frame marker; junk before it is passed over.
        uint8_t previous = readByte();
        for (;;) {
            const uint8_t b = readByte();
            if (previous == 0xFF && (b == 0xD8 || b == 0xC0 || b == 0xC1 || b == 0xC2))
                break;
            previous = b;
        }
        // Goes back over the two marker bytes so that the loop below reads and handles that marker
        // like any other.
        std::fseek(file_, -2, SEEK_CUR);
        bool done = false;
        while (!done) {
            uint8_t b = readByte();
            while (b != 0xFF)
                b = readByte();
            // A marker may be preceded by several 0xFF fill bytes: FF FF E1 yields E1.
            while (b == 0xFF)
                b = readByte();
            switch (b) {
            case 0xC0:
            case 0xC1:
            case 0xC2: {
                // The length counts its own 2 bytes, and with precision, height, width and
                // component count that makes 8. The component data is skipped: a length of 17
                // leaves 9 bytes. Height is stored before width. The search ends here, so an Exif
                // segment after the frame header is not seen.
                const uint16_t length = read16();
                const uint8_t precision = readByte();
                const uint16_t h = read16();
                const uint16_t w = read16();
                const uint8_t components = readByte();
                if (precision != 8 || (components != 1 && components != 3 && components != 4) || length < 8)
                    throw err_t{2};
                width_ = w;
                height_ = h;
                skip(long(length) - 8);
                done = true;
                break;
            }
            case 0xD8:
                // This marker has no length field, so there is nothing to skip.
                break;
            case 0xD9:
            case 0xDA:
                // End of image or start of the compressed data: no further headers are looked for.
                done = true;
                break;
            case 0xE1: {
                const uint16_t length = read16();
                uint8_t id[6];
                if (read(id, 6) != 6)
                    throw err_t{1};
                // The length must cover its own 2 bytes and the 6 of the identifier; what remains
                // is the TIFF block, so a length of 256 gives 248.
                if (length < 8)
                    throw err_t{2};
                // Only the first Exif segment counts. Other data can use the same marker, so the
                // identifier decides. The position after those six bytes is where TIFF offsets
                // start.
                if (tiffStart_ == 0 && !std::memcmp(id, "Exif\0\0", 6)) {
                    tiffStart_ = tell();
                    tiffLength_ = long(length) - 8;
                }
                skip(long(length) - 8);
                break;
            }
            default: {
                const uint16_t length = read16();
                if (length < 2)
                    throw err_t{2};
                skip(long(length) - 2);
                break;
            }
            }
        }
    } catch (err_t) {
        // Drops an Exif block already found as well, so a damaged header gives no partial result.
        tiffStart_ = tiffLength_ = 0;
        width_ = height_ = 0;
        return 0;
    }
    if (width_ <= 0 || height_ <= 0)
        return 0;
    return static_cast<int>(tiffLength_);
}

// Reads one directory and copies the entries that were asked for into dirs_. An offset outside the
// block ends it quietly. The sub-directory is read with followExif false, so the nesting stops at
// one level even if a pointer leads back to its own directory. The link to a next directory is not
// followed.
void CExifFile::readDirectory(uint32_t offset, bool followExif)
{
    // The count and every 12-byte entry lie inside the TIFF block.
    if (offset > uint32_t(tiffLength_) || tiffLength_ - long(offset) < 2 || !seek(tiffStart_ + long(offset)))
        return;
    const uint16_t count = read16();
    // Limits a false count to what fits: a block of 100 bytes with the directory at 8 has room for
    // (100 - 8 - 2) / 12 = 7 entries, even if the count says 500.
    const long room = (tiffLength_ - long(offset) - 2) / 12;
    const int n = static_cast<int>(std::min<long>(count, room));
    for (int i = 0; i < n; ++i) {
        // Each entry is sought afresh, because reading the sub-directory moves the file position.
        if (!seek(tiffStart_ + long(offset) + 2 + 12L * i))
            return;
        exifDIR_t e = {};
        e.tag = read16();
        e.type = read16();
        e.count = read32();
        if (read(e.raw, 4) != 4)
            return;
        // The four value bytes are kept raw for text and also decoded as two halves and as one
        // word. A SHORT lies in the first two bytes: big-endian 00 64 00 00 gives half[0] = 100,
        // while the word would be 6553600.
        if (bigEndian_) {
            e.half[0] = static_cast<uint16_t>(e.raw[0] << 8 | e.raw[1]);
            e.half[1] = static_cast<uint16_t>(e.raw[2] << 8 | e.raw[3]);
            e.value = uint32_t(e.raw[0]) << 24 | uint32_t(e.raw[1]) << 16 | uint32_t(e.raw[2]) << 8 | e.raw[3];
        } else {
            e.half[0] = static_cast<uint16_t>(e.raw[1] << 8 | e.raw[0]);
            e.half[1] = static_cast<uint16_t>(e.raw[3] << 8 | e.raw[2]);
            e.value = uint32_t(e.raw[3]) << 24 | uint32_t(e.raw[2]) << 16 | uint32_t(e.raw[1]) << 8 | e.raw[0];
        }
        e.value2 = e.value;
        for (int k = 0; k < dirCount_; ++k) {
            exifDIR_t &d = dirs_[k];
            // The first entry with a value wins, and later ones with the same tag are ignored. The
            // loop goes on after a match, so a tag requested twice is filled twice.
            if (d.tag == e.tag && e.count != 0 && !d.found) {
                // The assignment overwrites the whole slot, so the request position is saved
                // across it; the final sort needs it.
                const uint16_t position = d.position;
                d = e;
                d.position = position;
                d.found = 1;
            }
        }
        if (followExif && e.tag == kExifPointer) {
            readDirectory(e.value, false);
            // A failed read of the raw value bytes returns without throwing, so error_ is what
            // tells this level that the data ran out.
            if (error_)
                return;
        }
    }
}

// Returns how many requested tags were found and leaves those first in dirs_, in the order of the
// request. The results of an earlier call are freed. Without a TIFF block from findExifSegment it
// returns 0.
int CExifFile::readDirectories(const uint16_t *tags, int count)
{
    delete[] dirs_;
    dirs_ = nullptr;
    dirCount_ = 0;
    if (!tags || count <= 0 || tiffStart_ <= 0 || tiffLength_ <= 0)
        return 0;
    dirs_ = new exifDIR_t[count];
    dirCount_ = count;
    for (int i = 0; i < count; ++i) {
        dirs_[i] = exifDIR_t{};
        dirs_[i].tag = tags[i];
        dirs_[i].position = static_cast<uint16_t>(i);
    }
    std::stable_sort(dirs_, dirs_ + count, [](const exifDIR_t &a, const exifDIR_t &b) { return a.tag < b.tag; });
    try {
        if (tiffLength_ < 8 || !seek(tiffStart_))
            return 0;
        setBigEndian(false);
        // Both marks repeat one byte ("MM" or "II"), so they read the same before the order is
        // known.
        const uint16_t order = read16();
        if (order == 0x4D4D)
            setBigEndian(true);
        else if (order != 0x4949)
            return 0;
        // Passes over the TIFF signature; the next word is the offset of the first directory.
        read16();
        readDirectory(read32(), true);
    } catch (err_t) {
        // A truncated file: keep what was found.
    }
    // Puts the found tags in front, which the count below and formatItems depend on.
    std::stable_sort(dirs_, dirs_ + count, [](const exifDIR_t &a, const exifDIR_t &b) {
        if (a.found != b.found)
            return a.found > b.found;
        return a.position < b.position;
    });
    int found = 0;
    while (found < count && dirs_[found].found)
        ++found;
    return found;
}

// Text of up to four bytes lies in the entry itself, longer text at an offset in the TIFF block.
// It is cut at kMaxString and ends at the first zero byte. The type must be below 13, which
// formatValue has checked.
bool CExifFile::readAscii(const exifDIR_t &d, CString &out)
{
    // Formed in 64 bits, as a large count times the size could wrap in 32 and pass the range
    // check.
    const uint64_t size = uint64_t(kTypeSizes[d.type]) * d.count;
    char text[kMaxString + 1];
    int n = 0;
    if (size <= 4) {
        n = static_cast<int>(size);
        std::memcpy(text, d.raw, n);
    } else {
        // The offset is tested first, so the subtraction cannot go below zero.
        if (d.value > uint64_t(tiffLength_) || size > uint64_t(tiffLength_) - d.value)
            return false;
        n = static_cast<int>(std::min<uint64_t>(size, kMaxString));
        if (!seek(tiffStart_ + long(d.value)) || read(text, n) != n)
            return false;
    }
    text[n] = '\0';
    out = text;
    return true;
}

// A rational takes 8 bytes and cannot fit in the entry, so the value field is always an offset
// here.
bool CExifFile::readRational(const exifDIR_t &d, uint32_t &n, uint32_t &den)
{
    if (d.value > uint64_t(tiffLength_) || uint64_t(tiffLength_) - d.value < 8)
        return false;
    try {
        if (!seek(tiffStart_ + long(d.value)))
            return false;
        n = read32();
        den = read32();
    } catch (err_t) {
        return false;
    }
    return true;
}

// Empty text means there is nothing to show, and formatItems then leaves the tag out. The type is
// checked before it is used as an index into kTypeSizes.
CString CExifFile::formatValue(const exifDIR_t &d)
{
    CString text;
    if (!d.found || d.type >= 13)
        return text;
    const uint64_t size = uint64_t(kTypeSizes[d.type]) * d.count;
    if (size == 0)
        return text;
    // Read once for all the cases below. For any other type or count n and den stay 0, and the
    // cases that need a fraction show nothing.
    const bool rational = (d.type == 5 || d.type == 10) && d.count == 1;
    uint32_t n = 0, den = 0;
    if (rational && !readRational(d, n, den))
        return text;
    // A number of the value field: SHORT's first half, else the 32-bit word.
    const unsigned number = (d.type == 3 || d.type == 8) ? d.half[0] : d.value;

    switch (d.tag) {
    case 0x010E:
    case 0x010F:
    case 0x0110:
    case 0x0131:
    case 0x8298:
        readAscii(d, text);
        break;
    case 0x829A:
        if (!rational || n == 0 || den == 0)
            break;
        // Short times are shown as a fraction of a second: 10/1250 gives 1250 / 10 = 125, so
        // 1/125. Longer ones are rounded to whole seconds: 5/2 gives 3.
        if (n == den)
            text = "1 秒";
        else if (n < den)
            // The rounded quotient as a whole number; two 32-bit words can give
            // one beyond int.
            text.Format("1/%.0f 秒", std::floor(double(den) / double(n) + 0.5));
        else
            text.Format("%.0f 秒", std::floor(double(n) / double(den) + 0.5));
        break;
    case 0x829D:
        if (rational && n && den)
            text.Format("F%.*f", rationalDecimals(n, den), double(n) / double(den));
        break;
    case 0x8822:
        text = lookup(kExposurePrograms, static_cast<int>(number), "不明");
        break;
    case 0x8827:
        text.Format("%d", static_cast<int>(d.half[0]));
        break;
    case 0x9000:
        // The version is four characters without a terminator, so they are printed one by one: the
        // bytes 30 32 32 30 show as 0220.
        if (size <= 4)
            text.Format("%c%c%c%c", d.raw[0], d.raw[1], d.raw[2], d.raw[3]);
        break;
    case 0x9003: {
        CString stored;
        if (!readAscii(d, stored) || stored.GetLength() < 4)
            break;
        // A date field filled with blanks is treated as missing.
        if (stored[0] == ' ' || stored[1] == ' ' || stored[2] == ' ' || stored[3] == ' ')
            break;
        int v[6];
        // "2004:05:06 07:08:09" becomes year 2004, month 5, day 6, 7:08:09 without leading zeros.
        // Text that does not give six numbers is shown as stored.
        if (std::sscanf(stored, " %d : %d : %d %d : %d : %d", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]) == 6)
            text.Format("%d年 %d月 %d日  %d時 %d分 %d秒", v[0], v[1], v[2], v[3], v[4], v[5]);
        else
            text = stored;
        break;
    }
    case 0x9102:
        if (rational && n && den)
            text.Format("%.*f", rationalDecimals(n, den), double(n) / double(den));
        break;
    case 0x9202:
        // The stored value is an exponent of the square root of 2: 4/1 shows as 4.0 and 5/1 as
        // 5.7.
        if (rational && n && den)
            text.Format("%.1f", std::pow(std::sqrt(2.0), double(n) / double(den)));
        break;
    case 0x9207:
        text = lookup(kMeteringModes, static_cast<int>(number), "その他");
        break;
    case 0x9208:
        text = lookup(kLightSources, static_cast<int>(number), "その他");
        break;
    case 0x9209:
        // Compared while still unsigned, since a huge value could turn negative in the cast; 95 is
        // the highest row of the table.
        text = number > 95 ? "その他" : lookup(kFlashModes, static_cast<int>(number), "その他");
        break;
    case 0x920A:
        if (rational && n && den)
            text.Format("%.*f mm", rationalDecimals(n, den), double(n) / double(den));
        break;
    case 0xA002:
    case 0xA003:
        text.Format("%d ピクセル", static_cast<int>(number & 0xFFFF));
        break;
    default:
        break;
    }
    return text;
}

void CExifFile::formatItems(int found, CArray<itemInfo_t> &items)
{
    // Request order among the found tags (readDirectories sorted them so).
    for (int i = 0; i < found && i < dirCount_; ++i) {
        itemInfo_t item;
        item.name = tagName(dirs_[i].tag);
        item.value = formatValue(dirs_[i]);
        if (!item.name.IsEmpty() && !item.value.IsEmpty())
            items.Add(item);
    }
}

// Returns the number of items shown, which can be lower than the number of tags found. The list is
// emptied first, so a file that cannot be opened leaves no old items.
int CExifFile::readItems(const char *path, CArray<itemInfo_t> &items, const uint16_t *tags, int count)
{
    items.RemoveAll();
    if (!open(path, "rb"))
        return 0;
    if (findExifSegment() > 0) {
        const int found = readDirectories(tags, count);
        formatItems(found, items);
    }
    // Only after formatItems, which still reads text and fractions from the file.
    close();
    return static_cast<int>(items.GetSize());
}
