/*
 * Loads, saves and looks up the fields and indexes that define a table. Load parses the archive
 * into heap objects held by pointer arrays, charging each read against the length of the stream.
 * Save writes the same items in the same order and widths, so the two have to change together. The
 * schema owns those objects and frees them in FreeAll, while the database file is only pointed to
 * and is told by Close to forget this schema.
 */
#include "mail/addressdb/ACDBSchema.h"

#include "mail/addressdb/ACDBDatabaseFile.h"
#include "mail/addressdb/ACDBException.h"
#include "mail/addressdb/storage/ACStorage.h"
#include "mail/addressdb/storage/ACStorageStream.h"
#include "platform/mfc/Archive.h"

#include <memory>
#include <set>

IMPLEMENT_DYNAMIC(ACDBSchema, ACDBObject)

CString ACDBTablePath(LPCSTR name)
{
    // A null name raises the same error as an invalid one. The name Contacts gives
    // :Tables:Contacts.
    if (!name || !IsValidStorageName(name))
        RaiseDBError(ACDB_E_BAD_TABLE_NAME, name);
    return CString(":Tables:") + name;
}

namespace {

// The fewest bytes a field record and an index record take: the numbers
// and one length byte for each text.
constexpr ULONGLONG kMinFieldBytes = 8 + 1 + 2 + 4 + 4 + 3;
// An index takes at least 9 bytes: id 2, name length 1, flags 4, key count 2. A field takes at
// least 22. Both sums follow the layout Load reads and must change with it.
constexpr ULONGLONG kMinIndexBytes = 2 + 1 + 4 + 2;

// Reads the schema format and keeps count of what it consumed, so that no
// count or text length can ask for more than the stream still holds.
class SchemaReader {
public:
    // The length must be what the archive can still deliver, and all reading has to go through
    // this object, or the remaining count no longer fits the archive's position.
    SchemaReader(CArchive &ar, ULONGLONG length) : m_ar(ar), m_nLeft(length) {}

    uint16_t Word()
    {
        Take(2);
        WORD v;
        m_ar >> v;
        return v;
    }
    uint32_t Long()
    {
        Take(4);
        unsigned v;
        m_ar >> v;
        return v;
    }
    // The archive form: a length byte, or 0xFF and a 16-bit length, or
    // 0xFF 0xFFFF and a 32-bit length, then the bytes.
    CString Text()
    {
        Take(1);
        BYTE b;
        m_ar >> b;
        ULONGLONG n = b;
        // A 300-byte text has the marker byte, a 16-bit 300 and then its bytes, so 1 + 2 + 300 are
        // charged in all.
        if (b == 0xFF) {
            n = Word();
            if (n == 0xFFFE) // a UTF-16 marker: no text of this format carries one
                AfxThrowArchiveException(CArchiveException::badSchema);
            if (n == 0xFFFF)
                n = Long();
        }
        // Charged before the buffer is sized, so a length beyond the rest of the stream throws
        // instead of asking for that much memory.
        Take(n);
        CString out;
        if (n) {
            char *p = out.GetBufferSetLength(static_cast<int>(n));
            if (m_ar.Read(p, static_cast<UINT>(n)) != n)
                AfxThrowArchiveException(CArchiveException::endOfFile);
            out.ReleaseBuffer(static_cast<int>(n));
        }
        return out;
    }
    // A count of records of at least `each` bytes that the rest must hold.
    void Expect(ULONGLONG count, ULONGLONG each) const
    {
        // Only checks and charges nothing, as the records are charged when they are read. Ten
        // fields need 220 bytes, so with 200 left this throws before the first is built. The
        // counts are 16-bit, so the product cannot overflow.
        if (count * each > m_nLeft)
            AfxThrowArchiveException(CArchiveException::badSchema);
    }

private:
    void Take(ULONGLONG n)
    {
        // Compared before subtracting, because the unsigned remainder would otherwise wrap to a
        // huge value and let later reads through.
        if (n > m_nLeft)
            AfxThrowArchiveException(CArchiveException::endOfFile);
        m_nLeft -= n;
    }

    CArchive &m_ar;
    ULONGLONG m_nLeft;
};

void writeText(CArchive &ar, const CString &s) { ar << s; }

} // namespace

ACDBSchema::ACDBSchema(ACDBDatabaseFile *file, LPCSTR name) : m_pFile(file), m_strName(name) {}

ACDBSchema::~ACDBSchema() { FreeAll(); }

// The arrays hold untyped pointers and delete nothing themselves, so each element is cast back to
// the type it was created as. Emptying them makes a repeated call harmless, as when the destructor
// follows a failed Load.
void ACDBSchema::FreeAll()
{
    for (INT_PTR i = 0; i < m_fields.GetSize(); ++i)
        delete static_cast<ACDBSchemaField *>(m_fields[i]);
    for (INT_PTR i = 0; i < m_pendingFields.GetSize(); ++i)
        delete static_cast<ACDBSchemaField *>(m_pendingFields[i]);
    for (INT_PTR i = 0; i < m_indexes.GetSize(); ++i)
        delete static_cast<ACDBSchemaIndex *>(m_indexes[i]);
    m_fields.RemoveAll();
    m_pendingFields.RemoveAll();
    m_indexes.RemoveAll();
}

void ACDBSchema::OnLastRelease()
{
    if (m_folder.IsOpen())
        Close();
}

void ACDBSchema::Load()
{
    if (!m_folder.IsOpen())
        m_folder.Open(m_pFile->m_storage, ACDBTablePath(m_strName));
    ACStorageStream stream;
    stream.Open(m_folder, "Schema", CFile::modeRead | CFile::shareExclusive);
    // Comes after the stream has opened, so a missing stream leaves the definition already held
    // untouched. A failure further on leaves none.
    FreeAll();
    try {
        // Declared inside the try block so that it is destroyed before the handler aborts the
        // stream it refers to.
        CArchive ar(&stream, CArchive::load, 4096);
        SchemaReader in(ar, stream.GetLength());
        if (in.Long() != version)
            AfxThrowArchiveException(CArchiveException::badSchema);
        m_nHeaderWord1 = in.Word();
        m_nHeaderWord2 = in.Word();
        const uint16_t fieldCount = in.Word();
        in.Expect(fieldCount, kMinFieldBytes);
        // Records keep their edits, and indexes their keys, by field id: two
        // fields of one id would read each other's values as their own type.
        std::set<uint16_t> ids;
        for (int k = 0; k < fieldCount; ++k) {
            // Held here until all its parts are read: a throw midway frees the unfinished field,
            // which FreeAll cannot reach yet.
            auto f = std::make_unique<ACDBSchemaField>();
            f->m_nId = in.Word();
            if (!ids.insert(f->m_nId).second)
                AfxThrowArchiveException(CArchiveException::badSchema);
            f->m_nOffset = in.Word();
            f->m_nSize = in.Word();
            f->m_nDeclaredSize = in.Word();
            f->m_strName = in.Text();
            f->m_nType = in.Word();
            f->m_nFlags = in.Long();
            f->m_nExtra = in.Long();
            f->m_strValidationRule = in.Text();
            f->m_strValidationText = in.Text();
            f->m_strDefaultValue = in.Text();
            m_fields.Add(f.release());
        }
        m_nIndexHeaderWord = in.Word();
        const uint16_t indexCount = in.Word();
        in.Expect(indexCount, kMinIndexBytes);
        for (int k = 0; k < indexCount; ++k) {
            auto x = std::make_unique<ACDBSchemaIndex>();
            x->m_nId = in.Word();
            x->m_strName = in.Text();
            x->m_nFlags = in.Long();
            const uint16_t keys = in.Word();
            // Each key is a 16-bit field id. The check precedes the reserve, so the count is known
            // to fit the stream before memory is taken for it.
            in.Expect(keys, 2);
            x->m_keyFields.reserve(keys);
            for (int j = 0; j < keys; ++j)
                x->m_keyFields.push_back(in.Word());
            m_indexes.Add(x.release());
        }
        ar.Close();
    } catch (...) {
        FreeAll();
        stream.Abort();
        throw;
    }
    stream.Close();
    // A new schema starts out dirty so that Close writes it. After a load, memory and stream
    // agree.
    m_bDirty = FALSE;
}

void ACDBSchema::Save()
{
    if (!m_folder.IsOpen())
        return;
    ACStorageStream stream;
    stream.Open(m_folder, "Schema", CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive);
    try {
        CArchive ar(&stream, CArchive::store, 4096);
        // The casts decide how many bytes are written, two for WORD and four for unsigned, and
        // must match the Word and Long calls in Load.
        ar << static_cast<unsigned>(version) << static_cast<WORD>(m_nHeaderWord1) << static_cast<WORD>(m_nHeaderWord2)
           << static_cast<WORD>(m_fields.GetSize());
        for (int k = 0; k < GetFieldCount(); ++k) {
            const ACDBSchemaField &f = *GetField(k);
            ar << static_cast<WORD>(f.m_nId) << static_cast<WORD>(f.m_nOffset) << static_cast<WORD>(f.m_nSize)
               << static_cast<WORD>(f.m_nDeclaredSize);
            writeText(ar, f.m_strName);
            ar << static_cast<WORD>(f.m_nType) << static_cast<unsigned>(f.m_nFlags)
               << static_cast<unsigned>(f.m_nExtra);
            writeText(ar, f.m_strValidationRule);
            writeText(ar, f.m_strValidationText);
            writeText(ar, f.m_strDefaultValue);
        }
        ar << static_cast<WORD>(m_nIndexHeaderWord) << static_cast<WORD>(m_indexes.GetSize());
        for (int k = 0; k < GetIndexCount(); ++k) {
            const ACDBSchemaIndex &x = *GetIndex(k);
            ar << static_cast<WORD>(x.m_nId);
            writeText(ar, x.m_strName);
            ar << static_cast<unsigned>(x.m_nFlags) << static_cast<WORD>(x.m_keyFields.size());
            for (uint16_t id : x.m_keyFields)
                ar << static_cast<WORD>(id);
        }
        // Closing the archive pushes its buffered bytes into the stream, so it has to precede the
        // Flush. Both stay inside the try block: a failed write aborts the stream and leaves the
        // schema dirty.
        ar.Close();
        stream.Flush();
    } catch (...) {
        stream.Abort();
        throw;
    }
    stream.Close();
    m_bDirty = FALSE;
}

void ACDBSchema::Close()
{
    if (m_folder.IsOpen()) {
        try {
            if (m_bDirty)
                Save();
        } catch (...) {
            // A failed save still closes the folder and takes the schema out of the owner's cache
            // before the error passes on. Clearing the owner pointer keeps a later Close from
            // removing it twice.
            m_folder.Close();
            if (m_pFile)
                m_pFile->RemoveSchema(this);
            m_pFile = nullptr;
            throw;
        }
        m_folder.Close();
    }
    if (m_pFile)
        m_pFile->RemoveSchema(this);
    // From here on the schema cannot be loaded again, because Load needs the owner to reopen the
    // folder.
    m_pFile = nullptr;
    m_strName.Empty();
}

int ACDBSchema::FindField(LPCSTR name) const
{
    for (int k = 0; k < GetFieldCount(); ++k)
        if (GetField(k)->m_strName.CompareNoCase(name) == 0)
            return k;
    return -1;
}

ACDBSchemaField *ACDBSchema::FindFieldById(uint16_t id, int *index) const
{
    for (int k = 0; k < GetFieldCount(); ++k)
        if (GetField(k)->m_nId == id) {
            // Written only on a hit, so the caller's variable keeps its value when no field has
            // the id.
            if (index)
                *index = k;
            return GetField(k);
        }
    return nullptr;
}

uint16_t ACDBSchema::FindIndexForField(LPCSTR name) const
{
    const int k = FindField(name);
    if (k < 0)
        return 0;
    const uint16_t id = GetField(k)->m_nId;
    uint16_t among = 0;
    // Say index 1 keys fields 3 and 4, index 2 fields 5 and 3, and index 7 field 3 alone. Field 3
    // then gives 7; without index 7 it gives 2, since each later match replaces `among`.
    for (int i = 0; i < GetIndexCount(); ++i) {
        const ACDBSchemaIndex &x = *GetIndex(i);
        if (x.m_keyFields.size() == 1 && x.m_keyFields[0] == id)
            return x.m_nId;
        for (uint16_t key : x.m_keyFields)
            if (key == id && x.m_keyFields.size() > 1)
                among = x.m_nId;
    }
    return among;
}

void ACDBSchema::GetFieldInfo(int index, ACDBFieldInfo &info) const
{
    const ACDBSchemaField &f = *GetField(index);
    info.m_strName = f.m_strName;
    // Starts as fixedSize; the cases that set 2 make it variableSize.
    LONG attributes = 1;
    switch (f.m_nType) {
    case ACDBTypeBoolean:
        info.m_nType = 1, info.m_lSize = 1;
        break;
    case ACDBTypeShort:
        info.m_nType = 3, info.m_lSize = 2;
        break;
    case ACDBTypeLong:
        info.m_nType = 4, info.m_lSize = 4;
        break;
    case ACDBTypeDouble:
        info.m_nType = 7, info.m_lSize = 8;
        break;
    case ACDBTypeDate:
        info.m_nType = 8, info.m_lSize = 8;
        break;
    case ACDBTypeText:
        info.m_nType = 10, info.m_lSize = f.m_nSize, attributes = 2;
        break;
    case ACDBTypeMemo:
        info.m_nType = 12, info.m_lSize = 0, attributes = 2;
        break;
    case ACDBTypeBinary:
        info.m_nType = 11, info.m_lSize = 0, attributes = 2;
        break;
    // The slot holds only the start of such a text, so the declared size is reported and not the
    // slot's.
    case ACDBTypeShortText:
        info.m_nType = 10, info.m_lSize = f.m_nDeclaredSize, attributes = 2;
        break;
    default:
        info.m_nType = 0;
        // Types without a case are judged by their high bits: 0x2000 reports size 0, as for memo
        // and binary, and either 0x1000 or 0x2000 means variable size. A type 0x1070 would report
        // m_nSize and variableSize.
        info.m_lSize = (f.m_nType & 0x2000) ? 0 : f.m_nSize;
        attributes = (f.m_nType & 0x3000) ? 2 : 1;
        break;
    }
    if (f.m_nFlags & ACDBSchemaField::autoIncrement)
        attributes |= ACDBFieldInfo::autoIncrement;
    // The bits add up: an auto-increment long reports 1 + 0x10 + 0x20 = 0x31.
    info.m_lAttributes = attributes | ACDBFieldInfo::updatable;
    info.m_nOrdinalPosition = 0;
    info.m_bRequired = (f.m_nFlags & ACDBSchemaField::required) != 0;
    info.m_bAllowZeroLength = (f.m_nFlags & ACDBSchemaField::zeroLengthAllowed) != 0;
    info.m_lCollatingOrder = -1;
    info.m_strForeignName.Empty();
    info.m_strSourceField.Empty();
    info.m_strSourceTable.Empty();
    info.m_strValidationRule = f.m_strValidationRule;
    info.m_strValidationText = f.m_strValidationText;
    info.m_strDefaultValue = f.m_strDefaultValue;
}
