#pragma once
// The cursor over one table file: walks record numbers 1 to the record
// map's next number - 1, skipping numbers that hold no record, optionally
// only those of a selection.
#include "mail/addressdb/ACDBCursor.h"
#include "mail/addressdb/ACDBRecord.h"

#include <vector>

class ACDBSchema;

class ACDBTableCursor : public ACDBCursor {
public:
    enum Flags { bof = 1, eof = 2, deleted = 4, adding = 8 };

    // Takes its own reference to the table and moves to the first record.
    ACDBTableCursor(ACDBResultSet *owner, ACDBTableFile *table);
    ~ACDBTableCursor() override;

    int GetKind() override { return 1; }
    void Close() override;
    void SetColumns(const ACDBSqlList *columns) override;
    void SetSelection(ACDBSqlNodePtr selection) override;
    ACDBCursor *DeriveCursor(int mode, const ACDBSqlList *columns) override;
    short GetFieldCount() override;
    int GetFieldIndex(LPCSTR name) override;
    void GetFieldInfo(int index, ACDBFieldInfo &info, int level) override;
    LONG GetRecordCount() override;
    BOOL IsBOF() override { return (m_nFlags & bof) != 0; }
    BOOL IsEOF() override { return (m_nFlags & eof) != 0; }
    BOOL CanUpdate() override;
    void Move(LONG count) override;
    int Find(LONG direction, const ACDBSqlNode *predicate) override;
    LONG GetPosition() override;
    void SetPosition(LONG number) override;
    void GetFieldValue(int index, VARIANT *value) override;
    void SetFieldValue(int index, const VARIANT *value, BOOL ansiText) override;
    void ReadBound(LONG move, int count, ACDBBinding *bindings) override;
    void AddNew() override;
    void Edit() override;
    void UpdateNew() override;
    void UpdateEdited() override;
    void CancelUpdate() override;
    LONG Delete() override;
    void SetDefaultValues(ACDBResultSet *resultSet) override;
    ACDBDatabaseFile *GetDatabaseFile() override;
    ACDBTableFile *GetTableFile() override { return m_pTable; }
    std::unique_ptr<ACDBSqlSelection> CreateIndexSelection(LPCSTR fieldName, const ACDBSqlNode *low,
                                                           const ACDBSqlNode *high, int flags) override;
    std::unique_ptr<ACDBSqlSelection> CreateEmptySelection() override;

    struct Column {
        CString m_strName;
        int m_nSource = 0; // -1: a field reference
        CString m_strSourceField;
        int m_nField = -1;
        ACDBSqlNodePtr m_pExpression; // a computed column's expression
    };

    ACDBResultSet *m_pOwner;
    ACDBTableFile *m_pTable; // one counted reference
    std::unique_ptr<ACDBSqlSelection> m_pSelection;
    LONG m_nPosition = 0;
    ACDBRecord m_record;
    DWORD m_nFlags = 0;
    LONG m_nDeletedCount = 0;
    std::vector<Column> m_columns; // empty: the schema's fields

private:
    ACDBSchema &Schema() const;
    // The number after the last record number.
    LONG Limit() const;
    // One step in the direction, over the selection when there is one.
    void Step(int direction);
    // Loads the record of that number; false for a number with none.
    bool Load(LONG number);
    // The schema field of a cursor field index; a computed column raises
    // CNotSupportedException, an index out of range 0x800A0C7B.
    const ACDBSchemaField &FieldAt(int index) const;
    int SchemaIndexAt(int index) const;
    void RequireCurrent() const;
    void Reload();

    std::vector<const ACDBSchemaField *> m_fields;
    std::vector<const ACDBSchemaIndex *> m_indexes;
};
