/*
 * Runs record edits and parsed queries over one cursor, which it owns and may replace. Most calls
 * go through Cursor(), which raises an error when no cursor is attached. ApplyQuery turns a WHERE
 * clause into a selection, either by reducing it or by walking the table with a second result set,
 * has a sorter order it if asked, and hands it to the cursor. AddNew and Edit set a mode that
 * Update consumes to choose the kind of write, and closing the cursor clears that mode.
 */
#include "mail/addressdb/ACDBResultSet.h"

#include "mail/addressdb/ACDBException.h"
#include "mail/addressdb/ACDBFold.h"
#include "mail/addressdb/ACDBSorter.h"
#include "mail/addressdb/ACDBSqlValue.h"

#include "mail/addressdb/ACDBRecord.h"

#include <cstring>

IMPLEMENT_DYNAMIC(ACDBResultSet, ACDBObject)

ACDBResultSet::~ACDBResultSet()
{
    delete m_pSorter;
    try {
        CloseCursor();
    } catch (CException *e) {
        e->Delete();
    }
}

void ACDBResultSet::CloseCursor()
{
    if (m_pCursor) {
        ACDBCursor *cursor = m_pCursor;
        // Cleared before Close runs: if Close throws, the handler deletes the cursor and the
        // member must not still point at it. A second CloseCursor then only resets the edit mode.
        m_pCursor = nullptr;
        try {
            cursor->Close();
        } catch (...) {
            delete cursor;
            m_nEditMode = noEdit;
            throw;
        }
        delete cursor;
    }
    m_nEditMode = noEdit;
}

ACDBCursor &ACDBResultSet::Cursor()
{
    if (!m_pCursor)
        RaiseDBError(ACDB_E_NO_CURRENT, nullptr);
    return *m_pCursor;
}

BOOL ACDBResultSet::IsBOF() { return Cursor().IsBOF(); }

BOOL ACDBResultSet::IsEOF() { return Cursor().IsEOF(); }

BOOL ACDBResultSet::CanUpdate() { return Cursor().CanUpdate(); }

LONG ACDBResultSet::GetPosition() { return Cursor().GetPosition(); }

void ACDBResultSet::SetPosition(LONG number) { Cursor().SetPosition(number); }

LONG ACDBResultSet::GetRecordCount() { return Cursor().GetRecordCount(); }

short ACDBResultSet::GetFieldCount() { return Cursor().GetFieldCount(); }

void ACDBResultSet::Move(LONG count)
{
    // Zero is sorted out before Cursor() is reached, so it raises nothing even without a cursor.
    if (count != 0)
        Cursor().Move(count);
}

int ACDBResultSet::Find(LONG direction, const ACDBSqlNode *predicate) { return Cursor().Find(direction, predicate); }

int ACDBResultSet::GetFieldIndex(LPCSTR name)
{
    // The limit counts the brackets too: 99 letters in brackets make 101 bytes and are refused.
    if (!name || std::strlen(name) > 100)
        return -1;
    CString bare;
    // Steps by whole characters, because the second byte of a two-byte character can have the
    // value of a bracket and has to stay in the name.
    for (const char *p = name; *p;) {
        const int n = ACDBCharLength(p);
        if (n == 2 || (*p != '[' && *p != ']'))
            bare += CString(p, n);
        p += n;
    }
    return Cursor().GetFieldIndex(bare);
}

void ACDBResultSet::GetFieldInfo(int index, ACDBFieldInfo &info, int level)
{
    Cursor().GetFieldInfo(index, info, level);
}

void ACDBResultSet::GetFieldInfo(LPCSTR name, ACDBFieldInfo &info, int level)
{
    const int index = GetFieldIndex(name);
    if (index < 0)
        RaiseDBError(ACDB_E_FIELD_NOT_FOUND, nullptr);
    Cursor().GetFieldInfo(index, info, level);
}

void ACDBResultSet::GetFieldValue(int index, VARIANT *value) { Cursor().GetFieldValue(index, value); }

void ACDBResultSet::GetFieldValue(LPCSTR name, VARIANT *value)
{
    const int index = GetFieldIndex(name);
    if (index < 0)
        RaiseDBError(ACDB_E_FIELD_NOT_FOUND, nullptr);
    Cursor().GetFieldValue(index, value);
}

void ACDBResultSet::SetFieldValue(int index, const VARIANT *value, BOOL ansiText)
{
    Cursor().SetFieldValue(index, value, ansiText);
}

void ACDBResultSet::SetFieldValue(LPCSTR name, const VARIANT *value, BOOL ansiText)
{
    const int index = GetFieldIndex(name);
    if (index < 0)
        RaiseDBError(ACDB_E_FIELD_NOT_FOUND, nullptr);
    Cursor().SetFieldValue(index, value, ansiText);
}

void ACDBResultSet::ReadBound(LONG move, int count, ACDBBinding *bindings)
{
    Cursor().ReadBound(move, count, bindings);
}

void ACDBResultSet::AddNew()
{
    Cursor().AddNew();
    // Set only once the cursor has accepted the new record, so a failing AddNew leaves the mode as
    // it was. A failure while the defaults are filled in leaves it at adding.
    m_nEditMode = adding;
    Cursor().SetDefaultValues(this);
}

void ACDBResultSet::Edit()
{
    Cursor().Edit();
    m_nEditMode = editing;
}

void ACDBResultSet::Update()
{
    const short mode = m_nEditMode;
    m_nEditMode = noEdit;
    // Without an AddNew or Edit before it, neither branch applies and nothing is written or
    // raised.
    if (mode == adding)
        Cursor().UpdateNew();
    else if (mode == editing)
        Cursor().UpdateEdited();
}

void ACDBResultSet::CancelUpdate()
{
    m_nEditMode = noEdit;
    Cursor().CancelUpdate();
}

void ACDBResultSet::Delete()
{
    // Drops a pending add or edit first, so that a later Update cannot write it after the record
    // is gone.
    CancelUpdate();
    Cursor().Delete();
}

std::unique_ptr<ACDBSqlSelection> ACDBResultSet::CreateIndexSelection(LPCSTR fieldName, const ACDBSqlNode *low,
                                                                      const ACDBSqlNode *high, int flags)
{
    // The sorter is set only while ApplyQuery runs; at other times the call goes straight to the
    // cursor.
    if (m_pSorter)
        m_pSorter->SetIndexField(fieldName);
    return Cursor().CreateIndexSelection(fieldName, low, high, flags);
}

std::unique_ptr<ACDBSqlSelection> ACDBResultSet::CreateEmptySelection()
{
    // Tests the member itself, since Cursor() would raise. Walk turns the null result into that
    // error.
    return m_pCursor ? m_pCursor->CreateEmptySelection() : nullptr;
}

ACDBDatabaseFile *ACDBResultSet::GetDatabaseFile() { return Cursor().GetDatabaseFile(); }

ACDBTableFile *ACDBResultSet::GetTableFile() { return Cursor().GetTableFile(); }

namespace {

// A result set deleted when it goes (the walks' second one is never shared).
struct OwnedResultSet {
    // Goes through the destructor of ACDBResultSet, which closes the cursor and drops a CException
    // from it, so a walk that is already failing keeps its own error.
    ~OwnedResultSet() { delete p; }
    ACDBResultSet *p = new ACDBResultSet;
};

} // namespace

// The walk has its own result set on the same table, so this one's cursor keeps its position and
// edit mode while the test reads fields from the other.
template <typename Test>
std::unique_ptr<ACDBSqlSelection> ACDBResultSet::Walk(Test &&test)
{
    std::unique_ptr<ACDBSqlSelection> selection = CreateEmptySelection();
    if (!selection)
        RaiseDBError(ACDB_E_NO_CURRENT, nullptr);
    OwnedResultSet walk;
    walk.p->Attach(GetTableFile());
    // Positions count from 1 and members of a selection from 0: the record at position 5 is added
    // as 4.
    for (walk.p->Move(ACDBCursor::first); !walk.p->IsEOF() && !walk.p->IsBOF(); walk.p->Move(1))
        if (test(*walk.p))
            selection->Add(walk.p->GetPosition() - 1, 1);
    return selection;
}

std::unique_ptr<ACDBSqlSelection> ACDBResultSet::SelectWhere(const ACDBSqlNode *predicate)
{
    return Walk([predicate](ACDBResultSet &rs) {
        if (!predicate)
            return true;
        // Evaluated against the walking result set, not this one, so that names resolve to the
        // record being visited. An evaluation that returns no node leaves the record out.
        const ACDBSqlNodePtr value = predicate->Evaluate(&rs);
        return value && value->IsTrue() != 0;
    });
}

std::unique_ptr<ACDBSqlSelection> ACDBResultSet::SelectWhereFieldIn(LPCSTR fieldName,
                                                                    const ACDBSqlSelection *selection)
{
    return Walk([fieldName, selection](ACDBResultSet &rs) {
        COleVariant value;
        rs.GetFieldValue(fieldName, &value);
        // The stored number counts from 1 as well: a field value of 7 asks for member 6. With a
        // null selection no record is accepted.
        const long n = ACDBVariantToLong(value);
        return selection && selection->Contains(static_cast<int>(n - 1));
    });
}

void ACDBResultSet::ApplyQuery(const ACDBSqlList *columns, const ACDBSqlNode *where, int mode,
                               const ACDBSqlList *orderBy)
{
    if (mode != 0) {
        // The new cursor is derived from the old one, so the old one can be closed only
        // afterwards. If DeriveCursor throws, the old cursor stays in place.
        ACDBCursor *derived = Cursor().DeriveCursor(mode, columns);
        CloseCursor();
        m_pCursor = derived;
    } else if (columns && !columns->m_items.empty()) {
        Cursor().SetColumns(columns);
    }
    std::unique_ptr<ACDBSorter> sorter;
    try {
        if (orderBy && !orderBy->m_items.empty()) {
            sorter = std::make_unique<ACDBSorter>();
            // The member only borrows the sorter, which the unique_ptr frees. Both ways out of the
            // block set it back to null, because the destructor deletes whatever it holds.
            m_pSorter = sorter.get();
            sorter->Setup(orderBy, this);
        }
        ACDBSqlNodePtr selection;
        if (where) {
            selection = where->Reduce(this);
            // A condition that reduces to a constant needs no walk when nothing is sorted: false
            // gives the empty selection, true its complement, which is every record.
            if (const ACDBSqlValue *value = ACDBSqlAsValue(selection.get()); value && !sorter) {
                const bool all = value->IsTrue() != 0;
                auto empty = CreateEmptySelection();
                if (all && empty)
                    empty->Complement();
                selection = std::move(empty);
            } else if (!ACDBSqlAsSelection(selection.get())) {
                // Walks with the reduced form of the predicate, which stays alive until the
                // assignment replaces it with the finished selection.
                selection = SelectWhere(selection.get());
            }
        }
        if (sorter) {
            // The sorter orders a selection, so ORDER BY without WHERE first needs one that holds
            // every record.
            if (!selection)
                selection = SelectWhere(nullptr);
            sorter->Sort(ACDBSqlAsSelection(selection.get()));
        }
        m_pSorter = nullptr;
        sorter.reset();
        if (selection)
            Cursor().SetSelection(std::move(selection));
    } catch (...) {
        m_pSorter = nullptr;
        throw;
    }
    Cursor().Move(ACDBCursor::first);
}

ACDBResultSetRef::~ACDBResultSetRef()
{
    try {
        Release();
    } catch (CException *e) {
        e->Delete();
    }
}

void ACDBResultSetRef::Release()
{
    // The pointer is cleared before the call, so that a Release that throws is not repeated by the
    // destructor.
    if (ACDBResultSet *r = std::exchange(p, nullptr))
        r->Release();
}
