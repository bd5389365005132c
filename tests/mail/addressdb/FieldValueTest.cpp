// Field values of records: stored slots to variants and bindings, variants
// to edits, and edits written back.
#include "mail/addressdb/ACDBRecord.h"
#include "mail/addressdb/ACDBSelection.h"
#include "mail/addressdb/storage/ACStorageFolder.h"
#include "tests/mail/addressdb/StorageTestKit.h"

#include <cstring>

using namespace StorageTest;

namespace {

// The offset names the slot's flag byte and the size counts only the value behind it. The long
// field at 5 with size 4 has its flag at byte 5 and its value in bytes 6 to 9, so the next slot
// starts at 10. The buffer offsets checked in the tests rest on this layout.
ACDBSchemaField field(uint16_t id, uint16_t type, uint16_t offset, uint16_t size)
{
    ACDBSchemaField f;
    f.m_nId = id;
    f.m_nType = type;
    f.m_nOffset = offset;
    f.m_nSize = size;
    return f;
}

// The slots of the fixture's records (see fixtures/fields.json).
const ACDBSchemaField fBool = field(1, ACDBTypeBoolean, 0, 1), fShort = field(2, ACDBTypeShort, 2, 2),
                      fLong = field(3, ACDBTypeLong, 5, 4), fDouble = field(4, ACDBTypeDouble, 10, 8),
                      fDate = field(5, ACDBTypeDate, 19, 8), fText = field(6, ACDBTypeText, 28, 8),
                      fMemo = field(7, ACDBTypeMemo, 37, 4), fBinary = field(8, ACDBTypeBinary, 42, 4),
                      fShortText = field(9, ACDBTypeShortText, 47, 16);
// In slot order; ApplyEdits takes it with the count 9, which has to follow any change here.
const ACDBSchemaField *const kAll[] = {&fBool, &fShort, &fLong, &fDouble, &fDate, &fText, &fMemo, &fBinary, &fShortText};

// The BSTR carries plain bytes, not wide characters, so the length is taken in bytes and a zero
// byte inside the text would survive. A variant of another type fails the expectation and gives an
// empty text, without touching bstrVal.
std::string textOf(const VARIANT &v)
{
    EXPECT_EQ(v.vt, VT_BSTR);
    return v.vt == VT_BSTR ? std::string(reinterpret_cast<const char *>(v.bstrVal), SysStringByteLen(v.bstrVal))
                           : std::string();
}

class FieldValues : public StorageFixture {
protected:
    void SetUp() override
    {
        StorageFixture::SetUp();
        st.Open(copyOf("fields").c_str(), CFile::modeReadWrite | CFile::shareExclusive);
        folder.Open(st, ":T");
        rows.Open(folder, "RecordData");
        blobs.Open(folder, "BlobData", "BlobMap");
        record.Attach(&rows, &blobs);
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the record lets go of the row and blob files before they close,
        // and those close before their folder and storage.
        record.Detach();
        blobs.Close();
        rows.Close();
        folder.Close();
        st.Close();
        StorageFixture::TearDown();
    }
    COleVariant value(const ACDBSchemaField &f)
    {
        // Left uninitialised, so GetValue has to set the type in every case. Attach then takes the
        // string or array over without a copy, and the returned COleVariant frees it.
        VARIANT v;
        record.GetValue(f, &v);
        COleVariant out;
        out.Attach(v);
        return out;
    }
    // A binding of the field into a local buffer: the length result and
    // the bytes.
    LONG bound(const ACDBSchemaField &f, int type, void *out)
    {
        // A value no binding here yields, so a length that was never written shows up in the test.
        LONG length = 12345;
        ACDBBinding b = {};
        b.m_pDestination = out;
        b.m_pLength = &length;
        // Without the allocate flag the destination is the buffer itself.
        b.m_nFlags = ACDBBinding::inUse;
        b.m_nType = type;
        record.GetBound(f, b);
        return length;
    }

    ACStorage st;
    ACStorageFolder folder;
    ACDBRecordFile rows;
    ACDBVarRecordFile blobs;
    ACDBRecord record;
};

TEST_F(FieldValues, StoredValuesAsVariants)
{
    record.Load(1);
    EXPECT_EQ(value(fBool).vt, VT_NULL); // flag clear, whatever follows
    COleVariant v = value(fShort);
    EXPECT_EQ(v.vt, VT_I2);
    EXPECT_EQ(v.iVal, 0x1234);
    v = value(fLong);
    EXPECT_EQ(v.vt, VT_I4);
    EXPECT_EQ(v.lVal, -5);
    v = value(fDouble);
    EXPECT_EQ(v.vt, VT_R8);
    EXPECT_EQ(v.dblVal, 1.5);
    v = value(fDate);
    EXPECT_EQ(v.vt, VT_DATE);
    EXPECT_EQ(COleDateTime(v.date).GetYear(), 2000);
    EXPECT_EQ(textOf(value(fText)), "abcdefgh"); // a full area has no terminator
    EXPECT_EQ(textOf(value(fMemo)), "a long memo text");
    EXPECT_EQ(textOf(value(fShortText)), "short");
    v = value(fBinary);
    // An ASSERT, because parray is only meaningful for an array and is used next.
    ASSERT_EQ(v.vt, VT_ARRAY | VT_UI1);
    // Both start at values the checks below reject, so a bound call that fails is noticed.
    LONG lo = 1, hi = 0;
    SafeArrayGetLBound(v.parray, 1, &lo);
    SafeArrayGetUBound(v.parray, 1, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 9);
}

TEST_F(FieldValues, Bindings)
{
    record.Load(2); // a true boolean; everything else null
    SHORT s = 0;
    // For numbers the length is the size of the bound type, not of the stored field: one stored
    // byte becomes a 2-byte integer here and an 8-byte double below.
    EXPECT_EQ(bound(fBool, ACDBBinding::int16, &s), 2);
    EXPECT_EQ(s, -1);
    double d = 5;
    EXPECT_EQ(bound(fBool, ACDBBinding::date, &d), 8);
    EXPECT_EQ(d, 0.0);
    EXPECT_EQ(bound(fBool, ACDBBinding::real, &d), 8);
    EXPECT_EQ(d, -1.0);
    DWORD b = 7;
    // Bound as a boolean, true is 1 in four bytes; bound as a number it is -1.
    EXPECT_EQ(bound(fBool, ACDBBinding::boolean, &b), 4);
    EXPECT_EQ(b, 1u);
    char text[32] = {};
    // Text lengths count the terminator: "TRUE" is 4 + 1 = 5.
    EXPECT_EQ(bound(fBool, ACDBBinding::text, text), 5);
    EXPECT_STREQ(text, "TRUE");
    EXPECT_EQ(bound(fLong, ACDBBinding::int32, &b), -1); // null

    record.Load(1);
    // 0x1234 is 4660 in decimal: four digits and the terminator.
    EXPECT_EQ(bound(fShort, ACDBBinding::text, text), 5);
    EXPECT_STREQ(text, "4660");
    EXPECT_EQ(bound(fDouble, ACDBBinding::int16, &s), 2);
    EXPECT_EQ(s, 1);
    EXPECT_EQ(bound(fDouble, ACDBBinding::text, text), 9);
    EXPECT_STREQ(text, "1.500000");
    LONG l = 0;
    // The edit is not applied to the buffer, yet the binding below reads it: pending edits come
    // before the stored slot. The number is taken from the leading digits.
    record.SetValue(fText, COleVariant("12abc"), TRUE);
    EXPECT_EQ(bound(fText, ACDBBinding::int32, &l), 4);
    EXPECT_EQ(l, 12);
    char raw[16] = {};
    EXPECT_EQ(bound(fBinary, ACDBBinding::int16, raw), 10); // raw bytes whatever the type
    EXPECT_EQ(raw[9], 9);

    // An allocator that gives no buffer: nothing copied, length 0.
    LONG length = 99;
    ACDBBinding none = {};
    // With the allocate flag the destination is a function that supplies the buffer. The unary
    // plus turns the lambda into a plain function pointer, which the cast needs.
    none.m_pDestination = reinterpret_cast<void *>(+[](DWORD, void *, void **out) { *out = nullptr; });
    none.m_pLength = &length;
    none.m_nFlags = ACDBBinding::inUse | ACDBBinding::allocate;
    none.m_nType = ACDBBinding::int32;
    record.GetBound(fLong, none);
    EXPECT_EQ(length, 0);
}

TEST_F(FieldValues, VariantsIntoFields)
{
    record.PrepareNew();
    for (const ACDBSchemaField *f : kAll)
        EXPECT_EQ(value(*f).vt, VT_NULL);
    record.SetValue(fLong, COleVariant("12abc"), TRUE);
    EXPECT_EQ(value(fLong).lVal, 12);
    // A text is true here although it is no boolean word; the empty text below is false.
    record.SetValue(fBool, COleVariant("12abc"), TRUE);
    EXPECT_EQ(value(fBool).boolVal, VARIANT_TRUE);
    record.SetValue(fBool, COleVariant(""), TRUE);
    EXPECT_EQ(value(fBool).boolVal, VARIANT_FALSE);
    record.SetValue(fShort, COleVariant(70000L), TRUE); // the low 16 bits
    // 70000 - 65536 = 4464.
    EXPECT_EQ(value(fShort).iVal, static_cast<SHORT>(70000 & 0xFFFF));
    record.SetValue(fLong, COleVariant(-2.75), TRUE); // cut toward zero
    EXPECT_EQ(value(fLong).lVal, -2);
    record.SetValue(fText, COleVariant(short(-7)), TRUE);
    EXPECT_EQ(textOf(value(fText)), "-7");
    record.SetValue(fText, COleVariant(0.5), TRUE);
    EXPECT_EQ(textOf(value(fText)), "0.500000");
    COleVariant null;
    null.vt = VT_NULL;
    record.SetValue(fShort, null, TRUE);
    EXPECT_EQ(value(fShort).vt, VT_NULL);
    // A null taken as a number for an expression.
    EXPECT_EQ(ACDBVariantToShort(null), 32484);
    EXPECT_EQ(ACDBVariantToLong(null), 1246576928);
    EXPECT_EQ(ACDBVariantToDouble(null), -9.123e19);
    // An empty variant, not a null one, gives 2, which is neither VARIANT_TRUE nor VARIANT_FALSE.
    EXPECT_EQ(ACDBVariantToBoolean(COleVariant()), 2);
}

TEST_F(FieldValues, EditsWrittenBack)
{
    record.Load(1);
    CByteArray bytes;
    for (int k = 0; k < 10; ++k)
        bytes.Add(static_cast<BYTE>(k * 3));
    record.SetValue(fBinary, COleVariant(bytes), TRUE);
    record.SetValue(fShortText, COleVariant("twelve bytes"), TRUE);
    record.SetValue(fMemo, COleVariant(""), TRUE); // an empty memo gives its blob back
    // One byte too long for the area, ending in a double-byte character
    // ("ア" in code page 932): it is cut before that character.
    record.SetValue(fText, COleVariant("abcdefg\x83\x41"), TRUE);
    COleVariant null;
    null.vt = VT_NULL;
    record.SetValue(fShort, null, TRUE);
    // Puts the pending edits into the record buffer and the blobs. Write then stores the buffer,
    // and dropping the edits makes later reads come from stored bytes.
    record.ApplyEdits(kAll, 9);
    record.Write(0);
    record.DiscardEdits();

    record.Load(1);
    EXPECT_EQ(value(fShort).vt, VT_NULL);
    EXPECT_EQ(textOf(value(fText)), "abcdefg");
    // The value starts one past the flag at 28. The explicit length 8 keeps the zero that replaces
    // the cut lead byte in the comparison.
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(record.m_pBuffer) + 29, 8), std::string("abcdefg\0", 8));
    EXPECT_EQ(textOf(value(fShortText)), "twelve bytes");
    // Flag at 47, twelve text bytes from 48, then the blob number at 48 + 12 = 60.
    UINT at = 60;
    EXPECT_EQ(record.GetLong(at), 0u); // 12 bytes: no blob
    at = 38;
    EXPECT_EQ(record.GetLong(at), 0u); // the memo's blob was given back
    EXPECT_EQ(blobs.m_map.Get(1), 0u);
    COleVariant v = value(fBinary);
    void *data = nullptr;
    SafeArrayAccessData(v.parray, &data);
    EXPECT_EQ(std::memcmp(data, bytes.GetData(), 10), 0);
    SafeArrayUnaccessData(v.parray);

    // One byte more than the slot's twelve: the slot keeps the first twelve and a blob holds the
    // text, which reads back whole once the edits are gone.
    record.SetValue(fShortText, COleVariant("thirteen byte"), TRUE);
    record.ApplyEdits(kAll, 9);
    at = 60;
    const DWORD blob = record.GetLong(at);
    EXPECT_NE(blob, 0u);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(record.m_pBuffer) + 48, 12), "thirteen byt");
    record.DiscardEdits();
    EXPECT_EQ(textOf(value(fShortText)), "thirteen byte");
    // Setting null must release the blob too, so its map entry returns to 0.
    record.SetValue(fShortText, null, TRUE);
    record.ApplyEdits(kAll, 9);
    EXPECT_EQ(blobs.m_map.Get(blob), 0u);
}

class Collect : public ACDBSelection {
public:
    void Add(int index) override { got.push_back(index); }
    std::vector<int> got;
};

TEST_F(FieldValues, AddingAndEditingRecords)
{
    ACDBRecordMap map;
    map.Open(folder, "RecordMap");
    ACDBIndex index;
    index.Open(folder);
    // A copy, so the flag does not reach the shared fLong.
    ACDBSchemaField counted = fLong;
    counted.m_nFlags = ACDBSchemaField::autoIncrement;
    const ACDBSchemaField *fields[] = {&fBool, &fShort, &counted, &fDouble, &fDate, &fText, &fMemo, &fBinary, &fShortText};
    ACDBSchemaIndex byLong, byText;
    byLong.m_nId = 1;
    // Field ids, not positions: 3 is the long field and 6 the text. The scans below use these
    // numbers, not the index ids 1 and 2.
    byLong.m_keyFields = {3};
    byText.m_nId = 2;
    byText.m_keyFields = {6};
    const ACDBSchemaIndex *indexes[] = {&byLong, &byText};
    ACDBRecordTable table;
    table.rows = &rows;
    table.map = &map;
    table.blobs = &blobs;
    table.index = &index;
    table.fields = fields;
    table.fieldCount = 9;
    table.indexes = indexes;
    table.indexCount = 2;
    // Replaces the fixture's plain attachment, so that writes also keep the record map, counter
    // and indexes.
    record.Attach(table);
    auto scan = [&](UINT n) {
        Collect c;
        // No bounds: the whole index in key order. The scan hands over record numbers less one, so
        // record 3 appears as 2.
        index.Scan(n, nullptr, nullptr, 0, c);
        return c.got;
    };

    // The counter (1) is below the new record number (3): the number wins.
    rows.WriteCounter(1);
    record.PrepareNew();
    record.SetValue(fText, COleVariant("new one"), TRUE);
    record.WriteNew();
    EXPECT_EQ(record.m_nRecordNumber, 3u);
    EXPECT_EQ(rows.ReadCounter(), 4u);
    // The place in the row file, which Load takes; the map leads from the record number to it.
    const UINT place = record.m_nRecord;
    EXPECT_EQ(map.Get(3), place);
    record.Load(place);
    EXPECT_EQ(value(counted).lVal, 3);
    EXPECT_EQ(textOf(value(fText)), "new one");
    // A given value is kept and raises the counter past it.
    record.PrepareNew();
    record.SetValue(counted, COleVariant(10L), TRUE);
    record.WriteNew();
    // Record numbers run on by one, whatever value the counted field was given.
    EXPECT_EQ(record.m_nRecordNumber, 4u);
    EXPECT_EQ(rows.ReadCounter(), 11u);
    // Now the counter is the larger.
    record.PrepareNew();
    record.WriteNew();
    record.Load(record.m_nRecord);
    // Record number 5 is below the counter 11, so the counter is used and then moves to 12.
    EXPECT_EQ(value(counted).lVal, 11);
    EXPECT_EQ(rows.ReadCounter(), 12u);

    // Keys -5 (record 1), 3, 10, 11: ascending.
    EXPECT_EQ(scan(3), (std::vector<int>{0, 2, 3, 4}));
    // "abcdefgh" (record 1), "new one" (record 3).
    EXPECT_EQ(scan(6), (std::vector<int>{0, 2}));

    // Editing record 1's counted field moves its key.
    record.Load(1);
    // Load was given a place, so the number is set by hand; the index entries are kept under it.
    record.m_nRecordNumber = 1;
    record.SetValue(counted, COleVariant(7L), TRUE);
    // Key -5 gives way to 7, between 3 and 10, so record 1 moves from first to second in the scan.
    // The edits are cleared as part of the write.
    record.WriteEdited();
    EXPECT_TRUE(record.m_edits.IsEmpty());
    EXPECT_EQ(scan(3), (std::vector<int>{2, 0, 3, 4}));
    record.Load(1);
    EXPECT_EQ(value(counted).lVal, 7);
    // Both were opened on the fixture's folder, so they close before TearDown closes it.
    index.Close();
    map.Close();
}

TEST_F(FieldValues, RecordCounter)
{
    EXPECT_EQ(rows.ReadCounter(), 1u);
    rows.WriteCounter(41);
    EXPECT_EQ(rows.ReadCounter(), 41u);
}

} // namespace
