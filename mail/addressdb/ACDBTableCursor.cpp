/*
 * Walks one table by record number, turning each number into a row place through the record map,
 * and keeps a single loaded record in m_record for reading and editing. Move, Find and SetPosition
 * choose the record; m_nPosition runs from 0, before the first record, to Limit(), after the last,
 * and m_nFlags tells whether a record is current. Field access and Edit check those flags first.
 * AddNew or Edit prepares m_record, SetFieldValue changes it, and UpdateNew, UpdateEdited or
 * CancelUpdate ends the change. A selection, when set, narrows the walk; its bit n stands for
 * record n + 1.
 */
#include "mail/addressdb/ACDBTableCursor.h"

#include "mail/addressdb/ACDBDatabaseFile.h"
#include "mail/addressdb/ACDBException.h"
#include "mail/addressdb/ACDBIndexVariant.h"
#include "mail/addressdb/ACDBResultSet.h"
#include "mail/addressdb/ACDBSchema.h"
#include "mail/addressdb/ACDBSqlParser.h"
#include "mail/addressdb/ACDBSqlValue.h"
#include "mail/addressdb/ACDBTableFile.h"

#include <algorithm>

// The former cursor is closed before the new one is made. The new cursor retains the table itself,
// so the caller still holds its own reference.
void ACDBResultSet::Attach(ACDBTableFile *table)
{
    CloseCursor();
    m_pCursor = new ACDBTableCursor(this, table);
}

ACDBTableCursor::ACDBTableCursor(ACDBResultSet *owner, ACDBTableFile *table) : m_pOwner(owner), m_pTable(table)
{
    m_pTable->Retain();
    try {
        const ACDBSchema &schema = Schema();
        for (int k = 0; k < schema.GetFieldCount(); ++k)
            m_fields.push_back(schema.GetField(k));
        for (int k = 0; k < schema.GetIndexCount(); ++k)
            m_indexes.push_back(schema.GetIndex(k));
        // Both vectors must be complete by now: growing one later would move the array whose
        // address the record is given.
        ACDBRecordTable parts;
        parts.rows = &m_pTable->m_rows;
        parts.map = &m_pTable->m_map;
        parts.blobs = &m_pTable->m_blobs;
        parts.index = &m_pTable->m_index;
        parts.fields = m_fields.data();
        parts.fieldCount = static_cast<int>(m_fields.size());
        parts.indexes = m_indexes.data();
        parts.indexCount = static_cast<int>(m_indexes.size());
        m_record.Attach(parts);
        // An empty table is no error here: the move ends at the limit with the eof flag set.
        Move(first);
    } catch (...) {
        // The destructor does not run for an object whose constructor threw, so the reference
        // taken above has to be given back here.
        m_record.DiscardEdits();
        m_pTable->Release();
        throw;
    }
}

ACDBTableCursor::~ACDBTableCursor()
{
    // An exception must not leave a destructor, so one raised by Close is deleted and dropped.
    try {
        Close();
    } catch (CException *e) {
        e->Delete();
    }
}

// The record is detached before the table reference goes, because it works on streams that belong
// to the table. The pointer is cleared ahead of Release, so a second Close, or the destructor
// after a Release that threw, does not release the table twice.
void ACDBTableCursor::Close()
{
    m_record.DiscardEdits();
    m_record.Detach();
    m_columns.clear();
    m_pSelection.reset();
    if (ACDBTableFile *table = m_pTable) {
        m_pTable = nullptr;
        table->Release();
    }
}

// After Close there is no table, and every method that needs the schema raises ACDB_E_NO_CURRENT
// from here.
ACDBSchema &ACDBTableCursor::Schema() const
{
    if (!m_pTable || !m_pTable->m_pSchema)
        RaiseDBError(ACDB_E_NO_CURRENT, nullptr);
    return *m_pTable->m_pSchema;
}

LONG ACDBTableCursor::Limit() const
{
    // A damaged header can claim far more numbers than the map holds; past
    // the map's last entry no number has a record (1 keeps an empty map at
    // its end rather than its start).
    DWORD next = m_pTable->m_map.m_nNext;
    const DWORD end = std::max<DWORD>(m_pTable->m_map.GetEnd(), 1);
    if (next > end)
        next = end;
    // The cap keeps the limit a positive LONG with room for one more; the walks compare signed
    // positions with it.
    return next > 0x7FFFFFFE ? 0x7FFFFFFE : static_cast<LONG>(next);
}

ACDBDatabaseFile *ACDBTableCursor::GetDatabaseFile() { return m_pTable ? m_pTable->m_pDatabase : nullptr; }

// Replaces the cursor's columns. The new list is built aside and moved in at the end, so an
// unknown field name raises with the former columns still in place. An empty list means the
// schema's own fields again.
void ACDBTableCursor::SetColumns(const ACDBSqlList *columns)
{
    std::vector<Column> built;
    for (const ACDBSqlNodePtr &item : columns->m_items) {
        Column c;
        const ACDBSqlNode *expression = item.get();
        // The alias is unwrapped first, so a renamed field still counts as a field reference. For
        // field A with alias B the column is called B and its source field is A.
        if (expression && expression->GetKind() == ACDBSQL_ALIAS) {
            const auto &alias = static_cast<const ACDBSqlAlias &>(*expression);
            c.m_strName = alias.m_strAlias;
            expression = alias.m_pExpression.get();
        }
        if (expression && expression->GetKind() == ACDBSQL_COLUMN) {
            const auto &column = static_cast<const ACDBSqlColumn &>(*expression);
            c.m_nSource = -1;
            c.m_strSourceField = column.m_strName;
            c.m_nField = Schema().FindField(column.m_strName);
            if (c.m_nField < 0)
                RaiseDBError(ACDB_E_FIELD_NOT_FOUND, nullptr);
            if (c.m_strName.IsEmpty())
                c.m_strName = column.m_strName;
        } else if (expression) {
            // The list belongs to the caller, so the column keeps its own copy of the expression.
            // m_nSource stays 0, by which SchemaIndexAt knows a computed column.
            c.m_pExpression = expression->Clone();
        }
        built.push_back(std::move(c));
    }
    m_columns = std::move(built);
}

// Takes ownership of the node. A null or a node of another kind just removes the former selection,
// and the node is freed on return. Position and flags are untouched, so the cursor may stand on a
// record outside the new selection until it is moved.
void ACDBTableCursor::SetSelection(ACDBSqlNodePtr selection)
{
    m_pSelection.reset();
    if (ACDBSqlAsSelection(selection.get()))
        m_pSelection.reset(static_cast<ACDBSqlSelection *>(selection.release()));
}

ACDBCursor *ACDBTableCursor::DeriveCursor(int, const ACDBSqlList *) { AfxThrowNotSupportedException(); }

short ACDBTableCursor::GetFieldCount()
{
    return static_cast<short>(m_columns.empty() ? Schema().GetFieldCount() : static_cast<int>(m_columns.size()));
}

int ACDBTableCursor::GetFieldIndex(LPCSTR name)
{
    if (m_columns.empty())
        return Schema().FindField(name);
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].m_strName.CompareNoCase(name) == 0)
            return static_cast<int>(i);
    return -1;
}

// Turns an index as the caller counts fields into one of the schema. With columns taken from
// schema fields 4 and 0, index 0 gives 4, index 1 gives 0 and index 2 raises.
int ACDBTableCursor::SchemaIndexAt(int index) const
{
    if (m_columns.empty()) {
        if (index < 0 || index >= Schema().GetFieldCount())
            RaiseDBError(ACDB_E_FIELD_NOT_FOUND, nullptr);
        return index;
    }
    if (index < 0 || static_cast<size_t>(index) >= m_columns.size())
        RaiseDBError(ACDB_E_FIELD_NOT_FOUND, nullptr);
    const Column &c = m_columns[static_cast<size_t>(index)];
    if (c.m_nSource != -1)
        AfxThrowNotSupportedException();
    return c.m_nField;
}

const ACDBSchemaField &ACDBTableCursor::FieldAt(int index) const { return *Schema().GetField(SchemaIndexAt(index)); }

void ACDBTableCursor::GetFieldInfo(int index, ACDBFieldInfo &info, int)
{
    const int k = SchemaIndexAt(index);
    Schema().GetFieldInfo(k, info);
    // The ordinal is the field's place in the schema counted from 1, not its place in the column
    // list: schema field 4 reports 5 even as the first column.
    info.m_nOrdinalPosition = static_cast<short>(k + 1);
}

LONG ACDBTableCursor::GetRecordCount()
{
    // Delete leaves the record's bit in the selection, so the deletions made through this cursor
    // are subtracted.
    if (m_pSelection)
        return m_pSelection->GetCount() - m_nDeletedCount;
    return static_cast<LONG>(m_pTable->m_rows.GetLiveRecordCount());
}

BOOL ACDBTableCursor::CanUpdate() { return m_pTable && !m_pTable->m_rows.m_stream.IsReadOnly(); }

// Makes the record current but leaves m_nPosition to the caller. When the number has no record,
// the flags and the record loaded before stay as they were.
bool ACDBTableCursor::Load(LONG number)
{
    const DWORD place = m_pTable->m_map.Get(static_cast<DWORD>(number));
    if (place == 0)
        return false;
    m_record.Load(place);
    m_record.m_nRecordNumber = static_cast<DWORD>(number);
    m_nFlags &= ~DWORD(bof | eof | deleted | adding);
    return true;
}

// Moves m_nPosition by one candidate and loads nothing; the callers test for the ends and call
// Load. Forward it stops at the limit, backward at 0.
void ACDBTableCursor::Step(int direction)
{
    const LONG limit = Limit();
    if (direction > 0) {
        if (m_pSelection) {
            // Record p is bit p - 1, and Next looks beyond the bit it is given. From position 3 it
            // starts at bit 2; if the next member is bit 6, the position becomes 7. From position
            // 0 it starts at -1 and so can find bit 0.
            const int bit = m_pSelection->Next(m_nPosition - 1, 1);
            m_nPosition = bit < 0 ? limit : bit + 1;
        } else {
            m_nPosition = m_nPosition < limit ? m_nPosition + 1 : limit;
            // The skip over unwritten numbers may run past the limit, so its result is cut back to
            // it.
            if (m_nPosition < limit)
                m_nPosition = static_cast<LONG>(
                    std::min<DWORD>(m_pTable->m_map.SkipUnwritten(static_cast<DWORD>(m_nPosition), 1), limit));
        }
    } else {
        if (m_pSelection) {
            // From the end the search starts above any possible bit, so the selection's last
            // member is found first.
            const LONG from = m_nPosition >= limit ? 0x7FFFFFFF : m_nPosition;
            const int bit = m_pSelection->Next(from - 1, -1);
            m_nPosition = bit < 0 ? 0 : bit + 1;
        } else {
            m_nPosition = m_nPosition > 0 ? m_nPosition - 1 : 0;
            if (m_nPosition > 0)
                m_nPosition = static_cast<LONG>(m_pTable->m_map.SkipUnwritten(static_cast<DWORD>(m_nPosition), -1));
        }
    }
}

// Only numbers that hold a record use up a step: from 3, with no record at 4, Move(2) lands on 6.
// A move of 0 returns at once and does not reload the record.
void ACDBTableCursor::Move(LONG count)
{
    if (count == 0)
        return;
    int direction;
    unsigned long steps;
    // The first and last codes are not distances: the position is put outside the records and one
    // step leads in.
    if (count == first) {
        m_nPosition = 0, direction = 1, steps = 1;
    } else if (count == last) {
        m_nPosition = Limit(), direction = -1, steps = 1;
    } else {
        direction = count > 0 ? 1 : -1;
        // The negation is done in unsigned arithmetic because the lowest LONG has no positive
        // counterpart.
        steps = count > 0 ? static_cast<unsigned long>(count) : 0ul - static_cast<unsigned long>(count);
    }
    const LONG limit = Limit();
    while (steps) {
        Step(direction);
        if (m_nPosition <= 0 || m_nPosition >= limit) {
            // A position above 0 here can only be the limit, hence eof. The flag stays until a
            // Load succeeds.
            m_nFlags |= m_nPosition > 0 ? eof : bof;
            return;
        }
        if (Load(m_nPosition))
            --steps;
    }
}

// Finds the next record that satisfies the predicate and makes it current; non-zero means found. A
// direction other than first, last, 1 or -1 gives 0 and leaves the cursor where it is.
int ACDBTableCursor::Find(LONG direction, const ACDBSqlNode *predicate)
{
    const LONG limit = Limit();
    int step;
    if (direction == first) {
        m_nPosition = 0, step = 1;
    } else if (direction == last) {
        m_nPosition = limit, step = -1;
    } else if (direction == 1 || direction == -1) {
        step = direction;
    } else {
        return 0;
    }
    // A predicate that is already a selection is walked by its bits, without evaluating anything
    // for each record. The cursor's own selection must contain the bit too.
    if (const ACDBSqlSelection *members = ACDBSqlAsSelection(const_cast<ACDBSqlNode *>(predicate))) {
        int bit = m_nPosition - 1;
        if (step < 0 && m_nPosition >= limit)
            bit = 0x7FFFFFFE;
        for (bit = members->Next(bit, step); bit >= 0 && bit + 1 < limit; bit = members->Next(bit, step)) {
            if (m_pSelection && !m_pSelection->Contains(bit))
                continue;
            if (Load(bit + 1)) {
                m_nPosition = bit + 1;
                return 1;
            }
        }
        m_nPosition = step > 0 ? limit : 0;
        m_nFlags |= step > 0 ? eof : bof;
        return 0;
    }
    for (;;) {
        Step(step);
        if (m_nPosition <= 0 || m_nPosition >= limit) {
            m_nFlags |= m_nPosition > 0 ? eof : bof;
            return 0;
        }
        // The record has to be loaded before the predicate is evaluated, since the predicate reads
        // its fields through the owner.
        if (!Load(m_nPosition))
            continue;
        if (!predicate)
            return 1;
        const ACDBSqlNodePtr value = predicate->Evaluate(m_pOwner);
        // A null result counts as false.
        if (const int truth = value ? value->IsTrue() : 0)
            return truth;
    }
}

void ACDBTableCursor::RequireCurrent() const
{
    // While a record is being added its fields may be set although no stored record is current, as
    // in an empty table with eof set.
    if ((m_nFlags & (bof | eof | deleted)) && !(m_nFlags & adding))
        RaiseDBError(ACDB_E_NO_CURRENT, nullptr);
}

LONG ACDBTableCursor::GetPosition()
{
    // A deleted record still has a position; only the two ends raise.
    if (m_nFlags & (bof | eof))
        RaiseDBError(ACDB_E_NO_CURRENT, nullptr);
    return m_nPosition;
}

void ACDBTableCursor::SetPosition(LONG number)
{
    // A number outside the selection is ignored and the cursor stays put. Without a selection, a
    // number that has no record raises instead.
    if (m_pSelection && (number < 1 || !m_pSelection->Contains(number - 1)))
        return;
    if (number < 1 || number >= Limit() || !Load(number))
        RaiseDBError(ACDB_E_NO_CURRENT, nullptr);
    m_nPosition = number;
}

void ACDBTableCursor::GetFieldValue(int index, VARIANT *value)
{
    RequireCurrent();
    m_record.GetValue(FieldAt(index), value);
}

void ACDBTableCursor::SetFieldValue(int index, const VARIANT *value, BOOL ansiText)
{
    RequireCurrent();
    m_record.SetValue(FieldAt(index), *value, ansiText);
}

void ACDBTableCursor::ReadBound(LONG move, int count, ACDBBinding *bindings)
{
    if (move != 0)
        Move(move);
    if (m_nFlags & (bof | eof))
        RaiseDBError(ACDB_E_NO_CURRENT, nullptr);
    for (int k = 0; k < count; ++k) {
        const ACDBBinding &b = bindings[k];
        if (!(b.m_nFlags & ACDBBinding::inUse))
            continue;
        int index;
        // m_nBy tells how to read m_pField: with 0 the pointer value itself is the index, with 1
        // it points to a name, otherwise the binding's place in the array is the index. Unused
        // bindings still count, so binding 2 reads field 2 even if binding 1 is unused.
        if (b.m_nBy == 0) {
            index = static_cast<int>(reinterpret_cast<INT_PTR>(b.m_pField));
        } else if (b.m_nBy == 1) {
            index = m_pOwner->GetFieldIndex(static_cast<LPCSTR>(b.m_pField));
            if (index < 0)
                RaiseDBError(ACDB_E_BOUND_FIELD, static_cast<LPCSTR>(b.m_pField));
        } else {
            index = k;
        }
        m_record.GetBound(FieldAt(index), b);
    }
}

// Returns to the stored state of the record at m_nPosition. AddNew does not change m_nPosition, so
// after an addition this is the record that was current before it.
void ACDBTableCursor::Reload()
{
    if (m_nPosition > 0 && m_nPosition < Limit())
        Load(m_nPosition);
    else
        m_record.DiscardEdits();
    m_nFlags &= ~DWORD(adding);
}

void ACDBTableCursor::AddNew()
{
    m_record.PrepareNew();
    m_nFlags |= adding;
}

void ACDBTableCursor::Edit()
{
    RequireCurrent();
    // Editing starts from the stored values; changes not yet written are dropped.
    Reload();
}

void ACDBTableCursor::UpdateNew()
{
    try {
        m_record.WriteNew();
    } catch (...) {
        Reload();
        throw;
    }
    // The new number must be taken before Reload, which loads the former record into the same
    // m_record. Record 8 becomes bit 7, and the cursor itself does not move to the new record.
    if (m_pSelection)
        m_pSelection->AddToArray(static_cast<int>(m_record.m_nRecordNumber) - 1);
    Reload();
}

void ACDBTableCursor::UpdateEdited() { m_record.WriteEdited(); }

void ACDBTableCursor::CancelUpdate() { Reload(); }

// Returns how many records this cursor has deleted. The position is kept, so a following Move(1)
// goes to the next record.
LONG ACDBTableCursor::Delete()
{
    RequireCurrent();
    // Every field made null: the record's index keys go and its blobs are
    // given back when the edits are written.
    m_record.DiscardEdits();
    VARIANT null;
    VariantInit(&null);
    null.vt = VT_NULL;
    for (const ACDBSchemaField *f : m_fields)
        m_record.SetValue(*f, null, TRUE);
    m_record.WriteEdited();
    m_pTable->m_rows.FreeRecord(m_record.m_nRecord);
    // Place 0 marks the number as empty: after record 5 is deleted Load(5) gives false, and the
    // later records keep their numbers.
    m_pTable->m_map.Set(static_cast<DWORD>(m_nPosition), 0);
    m_nFlags |= deleted;
    return ++m_nDeletedCount;
}

// Parses and evaluates each field's default text and puts the value into m_record. A result that
// is not a plain value leaves the field alone, and a text that does not parse raises with the
// earlier fields already set.
void ACDBTableCursor::SetDefaultValues(ACDBResultSet *resultSet)
{
    for (const ACDBSchemaField *f : m_fields) {
        if (f->m_strDefaultValue.IsEmpty())
            continue;
        ACDBSqlParser parser;
        ACDBSqlNodePtr expression;
        if (const DWORD code = parser.ParseExpression(f->m_strDefaultValue, expression))
            RaiseDBError(code, nullptr);
        const ACDBSqlNodePtr result = expression ? expression->Evaluate(resultSet) : nullptr;
        if (const ACDBSqlValue *value = ACDBSqlAsValue(result.get())) {
            // COleVariant clears itself, also when SetValue throws.
            COleVariant v;
            value->ToVariant(&v);
            m_record.SetValue(*f, v, TRUE);
        }
    }
}

namespace {

// An index scan into a selection of the table: an entry naming a number at
// or past the table's end (a damaged index) names no record, and taking it
// would stretch the selection, and every operation over it, to that number.
class WithinTable : public ACDBSelection {
public:
    WithinTable(ACDBSelection &to, int end) : to(to), end(end) { m_pObserver = to.m_pObserver; }
    void Add(int index) override
    {
        if (index < end)
            to.Add(index);
    }

private:
    ACDBSelection &to;
    const int end;
};

} // namespace

// Collects the records whose indexed field lies between two bounds; a null bound leaves that side
// open. Null is returned when the index cannot answer: the field is unknown or has no index, or a
// bound is not a plain value.
std::unique_ptr<ACDBSqlSelection> ACDBTableCursor::CreateIndexSelection(LPCSTR fieldName, const ACDBSqlNode *low,
                                                                        const ACDBSqlNode *high, int flags)
{
    const ACDBSchema &schema = Schema();
    const int k = schema.FindField(fieldName);
    if (k < 0 || schema.FindIndexForField(fieldName) == 0)
        return nullptr;
    const ACDBSqlValue *lowValue = ACDBSqlAsValue(low), *highValue = ACDBSqlAsValue(high);
    // A bound that is no value must not be taken for a missing one, or the scan would run with
    // that side open and select too many records.
    if ((low && !lowValue) || (high && !highValue))
        return nullptr;
    COleVariant lo, hi;
    if (lowValue)
        lowValue->ToVariant(&lo);
    if (highValue)
        highValue->ToVariant(&hi);
    auto bitmap = std::make_unique<ACDBBitmap>();
    bitmap->Init(Limit());
    WithinTable records(*bitmap, bitmap->GetSize());
    // The index directory is keyed by field number.
    ACDBScanIndex(m_pTable->m_index, schema.GetField(k)->m_nId, lowValue ? &lo : nullptr, highValue ? &hi : nullptr,
                  flags, records);
    return std::make_unique<ACDBSqlSelection>(std::move(bitmap));
}

std::unique_ptr<ACDBSqlSelection> ACDBTableCursor::CreateEmptySelection()
{
    auto bitmap = std::make_unique<ACDBBitmap>();
    bitmap->Init(Limit());
    return std::make_unique<ACDBSqlSelection>(std::move(bitmap));
}
