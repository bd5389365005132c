/*
 * Converts, edits and stores the field values of one record, and updates the blob store, index and
 * record map along with it. SetValue turns a variant into host-order bytes held as an Edit in
 * m_edits; GetValue and GetBound read through StoredValue, which prefers such an edit to the
 * buffer. WriteEdited then moves the edits into the buffer, writes the row and exchanges the index
 * keys. A new record goes through PrepareNew, SetValue and WriteNew, an existing one through Load,
 * SetValue and WriteEdited. Both writers need the Attach that takes an ACDBRecordTable.
 */
#include "mail/addressdb/ACDBRecord.h"

#include "mail/addressdb/storage/ACStorageException.h"
#include "mail/addressdb/storage/StorageLayout_p.h"
#include "mail/addressdb/storage/StorageText_p.h"
#include "platform/mfc/Mbcs.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace ACStorageLayout;

IMPLEMENT_DYNAMIC(ACDBFieldRecord, ACDBFixRecord)
IMPLEMENT_DYNAMIC(ACDBRecord, ACDBFieldRecord)

namespace {

constexpr UINT kInlineText = 12; // the text area of a 0x4084 field of size 16

bool isTextType(uint16_t t) { return t == ACDBTypeText || t == ACDBTypeMemo || t == ACDBTypeShortText; }

// The bytes of a text variant: code-page bytes as they are (ansiText), or
// converted from UTF-16.
CString bstrText(BSTR s, BOOL ansiText)
{
    // Automation treats a null BSTR as an empty string, so it is not an error here.
    if (!s)
        return CString();
    // The length is taken in bytes because textVariant packs code-page bytes into a BSTR;
    // SysStringLen counts 16-bit units and would return half of them.
    if (ansiText)
        return CString(reinterpret_cast<const char *>(s), static_cast<int>(SysStringByteLen(s)));
    return Mbcs932::fromUtf16(reinterpret_cast<const BYTE *>(s), static_cast<int>(SysStringLen(s)));
}

// A double cut toward zero to 64 bits; values beyond that range give the
// most negative number, as the processor's conversion does.
long long truncated(double d)
{
    // Negated so that a NaN, which fails both comparisons, is caught too. The bounds lie just
    // inside the 64-bit limit of about 9.223e18, beyond which the cast is undefined.
    if (!(d > -9.2e18 && d < 9.2e18))
        return INT64_MIN;
    return static_cast<long long>(d);
}

// The numeric value of a variant: true for the numeric and date types.
bool numericValue(const VARIANT &v, double &d, long long &i)
{
    // Integer types set i and share the conversion to d at the end; real types set d and cut it to
    // i, so -1.9 gives d = -1.9 and i = -1. Any other type returns false with d and i untouched,
    // which is why callers start them at 0.
    switch (v.vt) {
    case VT_I2:
        i = v.iVal;
        break;
    case VT_BOOL:
        // VARIANT_TRUE is -1, so a true boolean has the numeric value -1, not 1.
        i = v.boolVal;
        break;
    case VT_I4:
        i = v.lVal;
        break;
    case VT_I1:
        // Read as unsigned: a cVal of -1 counts as 255.
        i = static_cast<unsigned char>(v.cVal);
        break;
    case VT_R4:
        d = v.fltVal;
        i = truncated(d);
        return true;
    case VT_R8:
        d = v.dblVal;
        i = truncated(d);
        return true;
    case VT_DATE:
        d = v.date;
        i = truncated(d);
        return true;
    default:
        return false;
    }
    d = static_cast<double>(i);
    return true;
}

bool isBlank(const VARIANT &v) { return v.vt == VT_EMPTY || v.vt == VT_NULL; }

// The longest start of `text` of at most n bytes that ends at a character
// boundary (a double-byte character is never split).
int fittedLength(LPCSTR text, int length, int n)
{
    if (length <= n)
        return length;
    // Scans from the start because a trail byte can have the value of a lead byte, so a cut point
    // can't be judged alone. With n = 2, a one-byte character followed by a two-byte one gives 1:
    // the second would end at 3. A lead byte with nothing after it counts as one byte.
    int at = 0;
    while (at < length) {
        const int w = ACStorageText::isLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < length ? 2 : 1;
        if (at + w > n)
            break;
        at += w;
    }
    return at;
}

void textVariant(const CString &text, COleVariant &out)
{
    out.Clear();
    // The byte-length form copies the code-page bytes unconverted and allows an odd count;
    // bstrText with ansiText TRUE is the reverse.
    out.bstrVal = SysAllocStringByteLen(text, static_cast<UINT>(text.GetLength()));
    if (!out.bstrVal)
        AfxThrowMemoryException();
    // The type is set only once the allocation has succeeded, so a throw leaves out empty.
    out.vt = VT_BSTR;
}

} // namespace

short ACDBVariantToShort(const VARIANT &v)
{
    if (isBlank(v))
        return ACDBNullShort;
    double d = 0;
    long long i = 0;
    // Only the low 16 bits survive: 70000 becomes 4464.
    if (numericValue(v, d, i))
        return static_cast<short>(i);
    return v.vt == VT_BSTR ? static_cast<short>(std::atoi(bstrText(v.bstrVal, TRUE))) : 0;
}

long ACDBVariantToLong(const VARIANT &v)
{
    if (isBlank(v))
        return ACDBNullLong;
    double d = 0;
    long long i = 0;
    if (numericValue(v, d, i))
        return static_cast<long>(i);
    return v.vt == VT_BSTR ? std::atol(bstrText(v.bstrVal, TRUE)) : 0;
}

double ACDBVariantToDouble(const VARIANT &v)
{
    if (isBlank(v))
        return ACDBNullDouble;
    double d = 0;
    long long i = 0;
    if (numericValue(v, d, i))
        return d;
    return v.vt == VT_BSTR ? std::atof(bstrText(v.bstrVal, TRUE)) : 0.0;
}

int ACDBVariantToBoolean(const VARIANT &v)
{
    if (isBlank(v))
        return ACDBNullBoolean;
    double d = 0;
    long long i = 0;
    // Compares the uncut double, so 0.5 is true although its integer part is 0.
    if (numericValue(v, d, i))
        return d != 0.0;
    // A text is true when it has at least one byte, so "0" and "FALSE" are both true.
    if (v.vt == VT_BSTR)
        return !bstrText(v.bstrVal, TRUE).IsEmpty();
    return 0;
}

CString ACDBVariantToText(const VARIANT &v, BOOL ansiText)
{
    CString out;
    switch (v.vt) {
    case VT_I2:
    case VT_BOOL:
    case VT_I4:
    case VT_I1: {
        // A true boolean prints as "-1" here, while GetBound gives "TRUE" for a text destination.
        double d = 0;
        long long i = 0;
        numericValue(v, d, i);
        out.Format("%d", static_cast<int>(i));
        break;
    }
    case VT_R4:
        out.Format("%f", static_cast<double>(v.fltVal));
        break;
    case VT_R8:
        out.Format("%f", v.dblVal);
        break;
    case VT_DATE:
        out.Format("%f", v.date);
        break;
    case VT_BSTR:
        out = bstrText(v.bstrVal, ansiText);
        break;
    default:
        break;
    }
    return out;
}

ACDBRecord::~ACDBRecord() { DiscardEdits(); }

void ACDBRecord::Attach(ACDBRecordFile *rows, ACDBVarRecordFile *blobs)
{
    // Leaves m_table as it was, which is enough for reading and for ApplyEdits, but FieldById,
    // WriteNew and WriteEdited work from m_table.
    ACDBFixRecord::Attach(rows);
    m_pBlobs = blobs;
}

void ACDBRecord::Attach(const ACDBRecordTable &table)
{
    Attach(table.rows, table.blobs);
    // Copies only the pointers, so the schema arrays and the table's objects must outlive their
    // use by this record.
    m_table = table;
}

const ACDBSchemaField *ACDBRecord::FieldById(uint16_t id) const
{
    for (int k = 0; k < m_table.fieldCount; ++k)
        if (m_table.fields[k]->m_nId == id)
            return m_table.fields[k];
    return nullptr;
}

// Turns the field's value into the raw key form of its type and passes it to the index under
// m_nRecordNumber, which must already be set. With fromBuffer a pending edit is ignored, so the
// key matches what the record buffer holds at that moment.
void ACDBRecord::IndexKey(const ACDBSchemaField &field, bool remove, bool fromBuffer)
{
    COleVariant v;
    StoredValue(field, v, fromBuffer);
    if (v.vt == VT_NULL || v.vt == (VT_ARRAY | VT_UI1))
        return; // no key: a null, or a long binary (never indexed)
    uint8_t b = 0;
    int16_t s = 0;
    int32_t l = 0;
    double d = 0;
    CString text;
    const void *raw = nullptr;
    uint16_t keyType = ACDBKeyText;
    switch (field.m_nType) {
    case ACDBTypeBoolean: {
        // The byte as stored, which is the key the index holds: files of
        // other programs hold bytes other than 1 for true.
        const Edit *e = fromBuffer ? nullptr : FindEdit(field.m_nId);
        UINT at = field.m_nOffset + 1;
        b = e ? e->value.at(0) : GetByte(at);
        raw = &b;
        keyType = ACDBKeyByte;
        break;
    }
    case ACDBTypeShort:
        s = v.iVal;
        raw = &s;
        keyType = ACDBKeyShort;
        break;
    case ACDBTypeLong:
        l = v.lVal;
        raw = &l;
        keyType = ACDBKeyLong;
        break;
    case ACDBTypeDouble:
    case ACDBTypeDate:
        d = v.dblVal;
        // A VT_DATE value is a double in the same place of the variant's union, so dblVal reads
        // both types.
        raw = &d;
        keyType = ACDBKeyDouble;
        break;
    default:
        // The full text: memo and 0x4084 texts come from the blob store.
        text = bstrText(v.bstrVal, TRUE);
        raw = static_cast<LPCSTR>(text);
        break;
    }
    // A damaged file's index may hold another key type for the field.
    if (remove)
        m_table.index->DeleteKey(field.m_nId, raw, m_nRecordNumber, keyType);
    else
        m_table.index->InsertKey(field.m_nId, raw, m_nRecordNumber, keyType);
}

void ACDBRecord::WriteEdited()
{
    // A new record is written even without edits, since its row and map entry are needed all the
    // same.
    if (m_edits.IsEmpty() && !m_bIsNew)
        return;
    try {
        // Every indexed field that has an edit: the old key goes first.
        auto eachIndexedEdit = [&](auto &&step) {
            // Index fields that have no schema field or no edit are passed over, so unchanged
            // fields keep their keys. A table without an index skips the whole loop.
            for (int k = 0; m_table.index && k < m_table.indexCount; ++k)
                for (uint16_t id : m_table.indexes[k]->m_keyFields)
                    if (const ACDBSchemaField *f = FieldById(id))
                        if (const Edit *e = FindEdit(id))
                            step(*f, *e);
        };
        // The old keys are built from the buffer and the blobs it names, so this must run before
        // ApplyEdits overwrites the one and replaces or deletes the other. A new record has no old
        // keys.
        if (!m_bIsNew)
            eachIndexedEdit([&](const ACDBSchemaField &f, const Edit &) { IndexKey(f, true, true); });
        ApplyEdits(m_table.fields, m_table.fieldCount);
        Write(0);
        eachIndexedEdit([&](const ACDBSchemaField &f, const Edit &e) {
            // The new key is read back from the buffer rather than taken from the edit: a text too
            // long for its slot is cut by ApplyEdit, and the index must hold the stored form. A
            // null gets no key.
            if (!(e.flags & 1))
                IndexKey(f, false, true);
        });
    } catch (...) {
        DiscardEdits();
        throw;
    }
    DiscardEdits();
}

// Numbers the record first, because auto-increment values and index keys both use m_nRecordNumber,
// then settles the counter fields, allocates the row, writes it and enters it in the map.
void ACDBRecord::WriteNew()
{
    m_nRecordNumber = m_table.map->NewNumber();
    for (int k = 0; k < m_table.fieldCount; ++k) {
        const ACDBSchemaField &f = *m_table.fields[k];
        if (f.m_nType != ACDBTypeLong || !(f.m_nFlags & ACDBSchemaField::autoIncrement))
            continue;
        const DWORD counter = m_table.rows->ReadCounter();
        const Edit *e = FindEdit(f.m_nId);
        long long used;
        // A value given by the caller is kept and only moves the counter; a null edit counts as no
        // value and is replaced below.
        if (e && !(e->flags & 1)) {
            LONG v;
            std::memcpy(&v, e->value.data(), 4);
            used = v;
        } else {
            // The larger of the counter and the record number.
            used = counter > m_nRecordNumber ? counter : m_nRecordNumber;
            SetValue(f, COleVariant(static_cast<long>(used)), TRUE);
        }
        // The counter holds the next free value and never goes down. With counter 5 and record
        // number 3, the field gets 5 and the counter becomes 6; a given 10 makes it 11; a given 2
        // leaves it at 5. A second such field reads the raised counter.
        if (used + 1 > static_cast<long long>(counter))
            m_table.rows->WriteCounter(static_cast<DWORD>(used + 1));
    }
    m_nRecord = m_table.rows->AllocateRecord();
    // Set before WriteEdited so that it removes no old keys and writes the row even when there are
    // no edits.
    m_bIsNew = TRUE;
    WriteEdited();
    // Entered after the row is written, so a throw from WriteEdited never leads the map to a
    // half-written record.
    m_table.map->Set(m_nRecordNumber, m_nRecord);
    m_bIsNew = FALSE;
}

void ACDBRecord::Load(UINT place)
{
    // Edits are keyed by field id alone, so any left from the previous record would otherwise be
    // applied to this one.
    DiscardEdits();
    Read(place);
    m_bIsNew = FALSE;
}

void ACDBRecord::PrepareNew()
{
    // Zeroes make each field null (flag bit 0 clear) and each blob number 0. ApplyEdit depends on
    // this: a number left from an earlier record would make it delete or reuse that record's blob.
    if (m_pBuffer)
        std::memset(m_pBuffer, 0, m_nSize);
    m_bIsNew = TRUE;
    DiscardEdits();
}

void ACDBRecord::DiscardEdits()
{
    // The map holds untyped pointers that it does not free, so every Edit is deleted here before
    // RemoveAll.
    for (POSITION pos = m_edits.GetStartPosition(); pos;) {
        WORD id = 0;
        void *edit = nullptr;
        m_edits.GetNextAssoc(pos, id, edit);
        delete static_cast<Edit *>(edit);
    }
    m_edits.RemoveAll();
}

// The result belongs to m_edits and is valid until SetValue replaces that field's edit or
// DiscardEdits runs.
const ACDBRecord::Edit *ACDBRecord::FindEdit(uint16_t id) const
{
    void *edit = nullptr;
    return m_edits.Lookup(id, edit) ? static_cast<const Edit *>(edit) : nullptr;
}

void ACDBRecord::StoredValue(const ACDBSchemaField &field, COleVariant &out, bool ignoreEdit)
{
    out.Clear();
    if (const Edit *e = ignoreEdit ? nullptr : FindEdit(field.m_nId)) {
        if (e->flags & 1) {
            out.vt = VT_NULL;
            return;
        }
        const BYTE *p = e->value.data();
        switch (field.m_nType) {
        case ACDBTypeBoolean:
            out.vt = VT_BOOL;
            out.boolVal = e->value.at(0) ? VARIANT_TRUE : VARIANT_FALSE;
            return;
        case ACDBTypeShort:
            out.vt = VT_I2;
            std::memcpy(&out.iVal, p, 2);
            return;
        case ACDBTypeLong:
            out.vt = VT_I4;
            std::memcpy(&out.lVal, p, 4);
            return;
        case ACDBTypeDouble:
        case ACDBTypeDate:
            out.vt = field.m_nType == ACDBTypeDate ? VT_DATE : VT_R8;
            std::memcpy(&out.dblVal, p, 8);
            return;
        case ACDBTypeBinary: {
            CByteArray bytes;
            bytes.SetSize(static_cast<INT_PTR>(e->value.size()));
            if (!e->value.empty())
                std::memcpy(bytes.GetData(), p, e->value.size());
            out = COleVariant(bytes);
            return;
        }
        default:
            // Relies on the terminator that SetValue stores with a text; the value ends at the
            // first zero byte.
            textVariant(CString(reinterpret_cast<const char *>(p)), out);
            return;
        }
    }
    UINT at = field.m_nOffset;
    // GetByte moves at past the flag byte, so the reads below start at the value part.
    if (!(GetByte(at) & 1)) {
        out.vt = VT_NULL;
        return;
    }
    switch (field.m_nType) {
    case ACDBTypeBoolean:
        out.vt = VT_BOOL;
        out.boolVal = GetByte(at) ? VARIANT_TRUE : VARIANT_FALSE;
        return;
    case ACDBTypeShort:
        out.vt = VT_I2;
        out.iVal = static_cast<SHORT>(GetShort(at));
        return;
    case ACDBTypeLong:
        out.vt = VT_I4;
        out.lVal = static_cast<LONG>(GetLong(at));
        return;
    case ACDBTypeDouble:
        out.vt = VT_R8;
        out.dblVal = GetDouble(at);
        return;
    case ACDBTypeDate:
        out.vt = VT_DATE;
        out.date = GetDouble(at);
        return;
    case ACDBTypeText:
        textVariant(GetText(at, field.m_nSize), out);
        return;
    case ACDBTypeMemo: {
        const DWORD blob = GetLong(at);
        CString text;
        // Blob number 0 means that no blob exists, and the value is then an empty text, not a
        // null.
        if (blob)
            m_pBlobs->Get(blob, text);
        textVariant(text, out);
        return;
    }
    case ACDBTypeBinary: {
        const DWORD blob = GetLong(at);
        CByteArray bytes;
        if (blob)
            m_pBlobs->Get(blob, bytes);
        out = COleVariant(bytes);
        return;
    }
    case ACDBTypeShortText: {
        // Without this test the unsigned subtraction would wrap: a size of 3 would give an area of
        // 4294967295 bytes.
        if (field.m_nSize < 4)
            ACThrowStorageException(ACStorageException::badFormat, m_pFile->m_pFile->GetFilePath());
        // The slot is a text area followed by a 4-byte blob number; a size of 16 gives 12 bytes of
        // text. Reading the area moves at to the number. A nonzero number names the full text,
        // which replaces the inline start.
        CString text = GetText(at, field.m_nSize - 4u);
        if (const DWORD blob = GetLong(at))
            m_pBlobs->Get(blob, text);
        textVariant(text, out);
        return;
    }
    default:
        out.vt = VT_NULL;
        return;
    }
}

void ACDBRecord::GetValue(const ACDBSchemaField &field, VARIANT *value)
{
    COleVariant v;
    StoredValue(field, v);
    // VariantInit doesn't free what value held before, so the caller must pass an empty variant,
    // and must clear the result, whose contents Detach hands over.
    VariantInit(value);
    *value = v.Detach();
}

void ACDBRecord::GetBound(const ACDBSchemaField &field, const ACDBBinding &binding)
{
    COleVariant v;
    StoredValue(field, v);
    // A null is reported only through the length, as -1; the destination is not written and the
    // allocator not called.
    if (v.vt == VT_NULL) {
        if (binding.m_pLength)
            *binding.m_pLength = -1;
        return;
    }
    std::vector<BYTE> out;
    // The converted value is collected in out first, so that its size is known before an allocator
    // is called.
    auto put = [&](const void *p, size_t n) { out.assign(static_cast<const BYTE *>(p), static_cast<const BYTE *>(p) + n); };
    if (v.vt == (VT_ARRAY | VT_UI1)) {
        // A long binary goes as its bytes whatever the destination.
        LONG lo = 0, hi = -1;
        AfxCheckOle(SafeArrayGetLBound(v.parray, 1, &lo));
        AfxCheckOle(SafeArrayGetUBound(v.parray, 1, &hi));
        void *data = nullptr;
        AfxCheckOle(SafeArrayAccessData(v.parray, &data));
        put(data, static_cast<size_t>(hi - lo + 1));
        SafeArrayUnaccessData(v.parray);
    } else {
        const bool isText = v.vt == VT_BSTR;
        // Texts from StoredValue are always code-page bytes, hence TRUE.
        const CString text = isText ? bstrText(v.bstrVal, TRUE) : CString();
        double d = 0;
        long long i = 0;
        const bool isBool = v.vt == VT_BOOL, isReal = v.vt == VT_R8 || v.vt == VT_DATE;
        if (!isText)
            numericValue(v, d, i);
        switch (binding.m_nType) {
        case ACDBBinding::boolean: {
            // Real values are tested through d, so 0.25 is true; i would be 0 for it. The result
            // takes 4 bytes.
            const DWORD b = isText ? !text.IsEmpty() : isReal ? d != 0.0 : i != 0;
            put(&b, 4);
            break;
        }
        case ACDBBinding::int16: {
            const SHORT s = isText ? static_cast<SHORT>(std::atoi(text)) : isBool ? (i ? -1 : 0) : static_cast<SHORT>(i);
            put(&s, 2);
            break;
        }
        case ACDBBinding::int32: {
            const LONG l = isText ? std::atol(text) : isBool ? (i ? -1 : 0) : static_cast<LONG>(i);
            put(&l, 4);
            break;
        }
        case ACDBBinding::real:
        case ACDBBinding::date: {
            // True becomes -1.0 for a real destination, but a date destination gets 0.0 for either
            // boolean value.
            double r = isText ? std::atof(text) : isBool ? (i ? -1.0 : 0.0) : d;
            if (isBool && binding.m_nType == ACDBBinding::date)
                r = 0.0;
            put(&r, 8);
            break;
        }
        case ACDBBinding::text: {
            CString t;
            if (isText)
                t = text;
            else if (isBool)
                t = i ? "TRUE" : "FALSE";
            else if (isReal)
                t.Format("%f", d);
            else
                t.Format(v.vt == VT_I4 ? "%ld" : "%d", static_cast<long>(i));
            // The terminator is copied and counted: "TRUE" reports a length of 5.
            put(static_cast<LPCSTR>(t), static_cast<size_t>(t.GetLength()) + 1);
            break;
        }
        default:
            return;
        }
    }
    void *destination = binding.m_pDestination;
    // With this flag m_pDestination is a function, not a buffer; it receives the byte count and
    // m_pUser and supplies the place to copy to.
    if (binding.m_nFlags & ACDBBinding::allocate) {
        destination = nullptr;
        reinterpret_cast<ACDBBindAllocator>(binding.m_pDestination)(static_cast<DWORD>(out.size()), binding.m_pUser,
                                                                   &destination);
        // An allocator that supplies no buffer ends the read with length 0, which differs from the
        // -1 of a null.
        if (!destination) {
            if (binding.m_pLength)
                *binding.m_pLength = 0;
            return;
        }
    }
    if (!out.empty())
        std::memcpy(destination, out.data(), out.size());
    if (binding.m_pLength)
        *binding.m_pLength = static_cast<LONG>(out.size());
}

// Converts at once to the field's type, so later steps need only the bytes. The record buffer,
// blobs and index stay unchanged until the edits are applied.
void ACDBRecord::SetValue(const ACDBSchemaField &field, const VARIANT &value, BOOL ansiText)
{
    auto *edit = new Edit;
    const uint16_t t = field.m_nType;
    if (isBlank(value)) {
        // Flags 3 mean set and null: an edit that clears the field, unlike no edit, which leaves
        // it alone.
        edit->flags = 3;
        const size_t width = t == ACDBTypeBoolean ? 1
                             : t == ACDBTypeShort ? 2
                             : t == ACDBTypeLong ? 4
                             : t == ACDBTypeDouble || t == ACDBTypeDate ? 8
                             : isTextType(t) ? 1
                                             : 0;
        edit->value.assign(width, 0);
    } else {
        edit->flags = 2;
        double d = 0;
        long long i = 0;
        const bool numeric = numericValue(value, d, i);
        const bool isText = value.vt == VT_BSTR;
        switch (t) {
        case ACDBTypeBoolean: {
            // Stores exactly 0 or 1, whatever nonzero number came in; blanks were handled above,
            // so ACDBNullBoolean can't occur here.
            const BYTE b = static_cast<BYTE>(ACDBVariantToBoolean(value) == 1);
            edit->value.assign(1, b);
            break;
        }
        case ACDBTypeShort: {
            const short s = numeric ? static_cast<short>(i) : isText ? static_cast<short>(std::atoi(bstrText(value.bstrVal, TRUE))) : 0;
            edit->value.resize(2);
            std::memcpy(edit->value.data(), &s, 2);
            break;
        }
        case ACDBTypeLong: {
            const LONG l = numeric ? static_cast<LONG>(i) : isText ? std::atol(bstrText(value.bstrVal, TRUE)) : 0;
            edit->value.resize(4);
            std::memcpy(edit->value.data(), &l, 4);
            break;
        }
        case ACDBTypeDouble:
        case ACDBTypeDate: {
            const double r = numeric ? d : isText ? std::atof(bstrText(value.bstrVal, TRUE)) : 0.0;
            edit->value.resize(8);
            std::memcpy(edit->value.data(), &r, 8);
            break;
        }
        case ACDBTypeBinary:
            // Another variant type leaves the bytes empty with the set flag on, so the field gets
            // a value of length 0, not a null.
            if (value.vt == (VT_ARRAY | VT_UI1) && value.parray) {
                LONG lo = 0, hi = -1;
                void *data = nullptr;
                try {
                    AfxCheckOle(SafeArrayGetLBound(value.parray, 1, &lo));
                    AfxCheckOle(SafeArrayGetUBound(value.parray, 1, &hi));
                    AfxCheckOle(SafeArrayAccessData(value.parray, &data));
                } catch (...) {
                    delete edit;
                    throw;
                }
                const BYTE *p = static_cast<const BYTE *>(data);
                // An empty array has an upper bound below its lower one, and its data pointer must
                // not be used.
                if (hi >= lo)
                    edit->value.assign(p, p + (hi - lo + 1));
                SafeArrayUnaccessData(value.parray);
            }
            break;
        default: {
            const CString text = ACDBVariantToText(value, ansiText);
            LPCSTR p = text;
            // One byte more than the length takes in the terminator, which StoredValue and
            // ApplyEdit need to find the end.
            edit->value.assign(p, p + text.GetLength() + 1);
            break;
        }
        }
    }
    // The earlier edit is deleted only after the new one is complete, so a failed conversion
    // leaves it in force.
    void *old = nullptr;
    if (m_edits.Lookup(field.m_nId, old))
        delete static_cast<Edit *>(old);
    m_edits.SetAt(field.m_nId, edit);
}

void ACDBRecord::ApplyEdits(const ACDBSchemaField *const *fields, int count)
{
    for (int k = 0; k < count; ++k)
        if (const Edit *e = FindEdit(fields[k]->m_nId))
            ApplyEdit(*fields[k], *e);
}

void ACDBRecord::ApplyEdit(const ACDBSchemaField &field, const Edit &edit)
{
    const uint16_t t = field.m_nType;
    UINT at = field.m_nOffset;
    UINT flagAt = at;
    const BYTE flag = GetByte(at);
    // The blob a memo, binary or 0x4084 field names, and where.
    UINT blobAt = at;
    if (t == ACDBTypeShortText)
        blobAt = at + (edit.flags & 1 ? kInlineText : field.m_nSize - 4u);
    // GetLong and PutLong move the offset given to them, so both helpers work on a copy and blobAt
    // keeps naming the same place.
    auto oldBlob = [&] {
        UINT p = blobAt;
        return GetLong(p);
    };
    auto setBlob = [&](DWORD number) {
        UINT p = blobAt;
        PutLong(p, number);
    };
    if (edit.flags & 1) {
        // Only bit 0 is cleared; the other flag bits stay as they were read.
        PutByte(flagAt, static_cast<BYTE>(flag & ~1));
        if (t == ACDBTypeMemo || t == ACDBTypeBinary || t == ACDBTypeShortText) {
            // The blob goes together with the number that names it, so no slot is left pointing to
            // a deleted blob.
            if (const DWORD old = oldBlob())
                m_pBlobs->Delete(old);
            setBlob(0);
        }
        return;
    }
    PutByte(flagAt, static_cast<BYTE>(flag | 1));
    const BYTE *v = edit.value.data();
    switch (t) {
    case ACDBTypeBoolean:
        PutByte(at, edit.value.at(0));
        break;
    case ACDBTypeShort: {
        SHORT s;
        std::memcpy(&s, v, 2);
        PutShort(at, static_cast<WORD>(s));
        break;
    }
    case ACDBTypeLong: {
        LONG l;
        std::memcpy(&l, v, 4);
        PutLong(at, static_cast<DWORD>(l));
        break;
    }
    case ACDBTypeDouble:
    case ACDBTypeDate: {
        double d;
        std::memcpy(&d, v, 8);
        PutDouble(at, d);
        break;
    }
    case ACDBTypeText: {
        // Cut at a character boundary, never inside a double-byte character.
        const LPCSTR text = reinterpret_cast<LPCSTR>(v);
        const int length = static_cast<int>(std::strlen(text));
        const int keep = fittedLength(text, length, field.m_nSize);
        PutText(at, field.m_nSize, CString(text, keep));
        break;
    }
    case ACDBTypeMemo:
    case ACDBTypeBinary: {
        const DWORD old = oldBlob();
        // A memo is stored without its terminator; a binary keeps all its bytes, zeros included.
        const UINT length = t == ACDBTypeMemo ? static_cast<UINT>(std::strlen(reinterpret_cast<LPCSTR>(v)))
                                              : static_cast<UINT>(edit.value.size());
        DWORD number = 0;
        // Empty content takes no blob: the number becomes 0 while the flag still says that there
        // is a value.
        if (length == 0) {
            if (old)
                m_pBlobs->Delete(old);
        } else {
            // The old number is passed along, and whatever number Put returns is the one stored in
            // the slot.
            number = m_pBlobs->Put(old, v, length);
        }
        setBlob(number);
        break;
    }
    case ACDBTypeShortText: {
        if (field.m_nSize < 4)
            ACThrowStorageException(ACStorageException::badFormat, m_pFile->m_pFile->GetFilePath());
        const LPCSTR text = reinterpret_cast<LPCSTR>(v);
        const int length = static_cast<int>(std::strlen(text));
        const UINT area = field.m_nSize - 4u;
        // The slot always keeps the start of the text, even when the whole goes to a blob as well.
        PutText(at, area, CString(text, fittedLength(text, length, static_cast<int>(area))));
        const DWORD old = oldBlob();
        DWORD number = 0;
        // With size 16, a 20-byte text puts its first 12 bytes inline (11 if a double-byte
        // character would be split) and all 20 in the blob. A 12-byte text stays inline only, and
        // an old blob is deleted; otherwise StoredValue would still return the old text.
        if (static_cast<UINT>(length) > kInlineText)
            number = m_pBlobs->Put(old, text, static_cast<UINT>(length));
        else if (old)
            m_pBlobs->Delete(old);
        setBlob(number);
        break;
    }
    default:
        break;
    }
}
