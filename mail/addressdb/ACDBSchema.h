#pragma once
// A table's definition: its fields and indexes, kept in the stream "Schema"
// of the table's folder in the class library's archive form.
#include "mail/addressdb/ACDBObject.h"
#include "mail/addressdb/ACDBSchemaField.h"
#include "mail/addressdb/storage/ACStorageFolder.h"
#include "platform/mfc/Array.h"
#include "platform/mfc/String.h"

class ACDBDatabaseFile;
struct ACDBFieldInfo;

// The ":Tables:<name>" path of a table, after the name check: an invalid
// name raises ACDBException 0x800A0C69 with the name.
CString ACDBTablePath(LPCSTR name);

class ACDBSchema : public ACDBObject {
    DECLARE_DYNAMIC(ACDBSchema)
public:
    enum { version = 1 };

    ACDBSchema(ACDBDatabaseFile *file, LPCSTR name);
    ~ACDBSchema() override;
    void OnLastRelease() override;

    // Reads the "Schema" stream. A version other than 1 is CArchiveException
    // badSchema; a stream that ends early is endOfFile; counts and text
    // lengths the stream cannot hold are badSchema. Nothing of a failed load
    // is kept. Storage errors (a missing folder or stream) pass on.
    void Load();
    // Writes the stream when the folder is open.
    void Save();
    // Saves when dirty, closes the folder and leaves the owner's cache.
    void Close();

    int GetFieldCount() const { return static_cast<int>(m_fields.GetSize()); }
    ACDBSchemaField *GetField(int index) const { return static_cast<ACDBSchemaField *>(m_fields[index]); }
    int GetIndexCount() const { return static_cast<int>(m_indexes.GetSize()); }
    ACDBSchemaIndex *GetIndex(int index) const { return static_cast<ACDBSchemaIndex *>(m_indexes[index]); }
    // The first field of that name (case-insensitive over whole characters),
    // or -1.
    int FindField(LPCSTR name) const;
    ACDBSchemaField *FindFieldById(uint16_t id, int *index = nullptr) const;
    // The first index whose only key is the field, else the last that holds
    // it among several keys, else 0.
    uint16_t FindIndexForField(LPCSTR name) const;
    // Everything but the ordinal position, which the caller sets.
    void GetFieldInfo(int index, ACDBFieldInfo &info) const;

    ACStorageFolder m_folder;
    ACDBDatabaseFile *m_pFile; // owner, not counted
    CString m_strName;
    uint16_t m_nHeaderWord1 = 0;
    uint16_t m_nHeaderWord2 = 16;
    CPtrArray m_fields; // of ACDBSchemaField
    uint16_t m_nIndexHeaderWord = 16;
    CPtrArray m_indexes; // of ACDBSchemaIndex
    CPtrArray m_pendingFields;
    BOOL m_bDirty = TRUE;

private:
    void FreeAll();
};

// A field's description as the object interface reports it.
struct ACDBFieldInfo {
    enum Attributes { fixedSize = 1, variableSize = 2, autoIncrement = 0x10, updatable = 0x20 };

    CString m_strName;
    short m_nType = 0;
    LONG m_lSize = 0;
    LONG m_lAttributes = 0;
    short m_nOrdinalPosition = 0;
    BOOL m_bRequired = FALSE;
    BOOL m_bAllowZeroLength = FALSE;
    LONG m_lCollatingOrder = -1;
    CString m_strForeignName;
    CString m_strSourceField;
    CString m_strSourceTable;
    CString m_strValidationRule;
    CString m_strValidationText;
    CString m_strDefaultValue;
};
