/*
 * Collects the sort values of each record in one entry and keeps the completed entries in order.
 * Setup comes first, since it fixes the key layout that SetField writes and Compare reads.
 * SetIndexField may then name the field that an index scan fills, through ReportKey followed by
 * ReportRecord for the records of that key. Sort reads the values still lacking from the table and
 * gives the selection its records in the order of m_sorted. An entry joins that array when its
 * last field gets a value, and its key stays unchanged from then on.
 */
#include "mail/addressdb/ACDBSorter.h"

#include "mail/addressdb/ACDBFold.h"
#include "mail/addressdb/ACDBIndex.h"
#include "mail/addressdb/ACDBRecArray.h"
#include "mail/addressdb/ACDBResultSet.h"
#include "mail/addressdb/ACDBSchema.h"
#include "mail/addressdb/ACDBSqlSelection.h"
#include "platform/mfc/Exception.h"

#include "mail/addressdb/ACDBRecord.h"

#include <cstring>

IMPLEMENT_DYNAMIC(ACDBSorter, CObject)

namespace {

enum Form { byteForm, shortForm, longForm, doubleForm, textForm };

// How a field's value is kept in the key area.
Form formOf(const ACDBSorter::Field &f)
{
    if (f.m_nType == 1 || f.m_nLength == 1)
        return byteForm;
    if (f.m_nType == 3 || f.m_nLength == 2)
        return shortForm;
    if (f.m_nType == 4 || f.m_nLength == 4)
        return longForm;
    if (f.m_nType == 7 || f.m_nType == 8 || f.m_nType == 23 || f.m_nLength == 8)
        return doubleForm;
    return textForm;
}

// The key bytes of a text field as a terminated text.
void keyText(const uint8_t *p, UINT n, char (&out)[17])
{
    if (n)
        std::memcpy(out, p, n);
    out[n] = '\0';
}

} // namespace

// The entries belong to m_entries, and m_sorted and m_incomplete merely point at them, so m_pRows
// is what needs an explicit delete.
ACDBSorter::~ACDBSorter() { delete m_pRows; }

void ACDBSorter::Setup(const ACDBSqlList *orderList, ACDBResultSet *resultSet)
{
    m_pResultSet = resultSet;
    m_fields.clear();
    m_nKeyLength = 0;
    // The masks are 16 bits wide: more sort fields than that cannot be kept.
    if (orderList && orderList->m_items.size() > 16)
        AfxThrowNotSupportedException();
    static const std::vector<ACDBSqlNodePtr> none;
    for (const ACDBSqlNodePtr &item : orderList ? orderList->m_items : none) {
        // Other nodes are skipped, so a sort field's number can differ from its item's place in
        // the list.
        if (!item || item->GetKind() != ACDBSQL_ORDERITEM)
            continue;
        const auto &order = static_cast<const ACDBSqlOrderItem &>(*item);
        Field f;
        f.m_strName = order.m_pColumn ? order.m_pColumn->m_strName : CString();
        f.m_bDescending = order.m_nDescending != 0;
        ACDBFieldInfo info;
        // A name that is no column of the result set names a field of its
        // table.
        if (resultSet->GetFieldIndex(f.m_strName) < 0)
            Rows().GetFieldInfo(f.m_strName, info, 0);
        else
            resultSet->GetFieldInfo(f.m_strName, info, 0);
        // The ordinal position counts from 1, the schema index from 0.
        f.m_nSource = info.m_nOrdinalPosition - 1;
        f.m_nType = info.m_nType;
        // A size of 50 is cut to 16 and a negative one becomes 0. The fixed forms then set their
        // own width, as Compare and SetField copy exactly that many bytes.
        f.m_nLength = info.m_lSize < 0 ? 0 : info.m_lSize > 16 ? 16 : static_cast<UINT>(info.m_lSize);
        if (formOf(f) == doubleForm)
            f.m_nLength = 8;
        else if (formOf(f) == longForm)
            f.m_nLength = 4;
        else if (formOf(f) == shortForm)
            f.m_nLength = 2;
        else if (formOf(f) == byteForm)
            f.m_nLength = 1;
        // Fields lie end to end without padding: a longForm field followed by a text of size 50
        // gives the offsets 0 and 4 and a key length of 20.
        f.m_nOffset = m_nKeyLength;
        m_nKeyLength += f.m_nLength;
        m_fields.push_back(f);
    }
    // One bit per field: three fields give 7. The shift is done in 32 bits, so sixteen fields
    // still give 0xFFFF.
    m_nAllMask = static_cast<uint16_t>((1u << m_fields.size()) - 1);
}

void ACDBSorter::SetIndexField(LPCSTR name)
{
    // Stays -1 for a null or unmatched name, which makes ReportRecord do nothing. If a name occurs
    // twice, its first field is taken and Sort reads the other from the table.
    m_nIndexField = -1;
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (name && m_fields[i].m_strName.Compare(name) == 0) {
            m_nIndexField = static_cast<int>(i);
            return;
        }
}

int ACDBSorter::Compare(const Entry &a, const Entry &b) const
{
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const Field &f = m_fields[i];
        const uint16_t bit = static_cast<uint16_t>(1u << i);
        const bool an = (a.nullMask & bit) != 0, bn = (b.nullMask & bit) != 0;
        int r = 0;
        if (an || bn) {
            if (an && bn)
                continue;
            // Null ranks below any value. The reversal for descending fields applies here too, so
            // nulls come first in ascending order and last in descending order.
            r = an ? -1 : 1;
        } else {
            const uint8_t *pa = a.key.data() + f.m_nOffset, *pb = b.key.data() + f.m_nOffset;
            switch (formOf(f)) {
            case byteForm:
                r = *pa < *pb ? -1 : *pa > *pb;
                break;
            case shortForm: {
                int16_t x, y;
                // Copied out because the packed keys are not aligned: after a text of size 3 the
                // next field starts at offset 3.
                std::memcpy(&x, pa, 2), std::memcpy(&y, pb, 2);
                r = x < y ? -1 : x > y;
                break;
            }
            case longForm: {
                int32_t x, y;
                std::memcpy(&x, pa, 4), std::memcpy(&y, pb, 4);
                r = x < y ? -1 : x > y;
                break;
            }
            case doubleForm: {
                double x, y;
                std::memcpy(&x, pa, 8), std::memcpy(&y, pb, 8);
                r = x < y ? -1 : x > y;
                break;
            }
            default: {
                // Room for the longest key text, 16 bytes, and the terminator that keyText adds. A
                // shorter text already ends at the zeros the key was filled with.
                char x[17], y[17];
                keyText(pa, f.m_nLength, x);
                keyText(pb, f.m_nLength, y);
                const int c = ACDBCompareFoldedN(x, y, 16, ACDBFoldCharForMatch);
                r = c < 0 ? -1 : c > 0;
                break;
            }
            }
        }
        if (f.m_bDescending)
            r = -r;
        if (r)
            return r;
    }
    return 0;
}

void ACDBSorter::Insert(Entry *entry)
{
    // Binary insertion that first tries the place of the last insertion, so
    // that records arriving in order cost one comparison each.
    size_t lo = 0, hi = m_sorted.size();
    if (m_nLastInsert >= 0 && static_cast<size_t>(m_nLastInsert) < m_sorted.size()) {
        const size_t p = static_cast<size_t>(m_nLastInsert);
        const int c = Compare(*entry, *m_sorted[p]);
        if (c == 0) {
            // An equal entry goes right behind the last one inserted, which keeps the order of
            // arrival between the two.
            m_sorted.insert(m_sorted.begin() + static_cast<std::ptrdiff_t>(p + 1), entry);
            m_nLastInsert = static_cast<int>(p + 1);
            return;
        }
        // One comparison rules out a whole side: with ten entries and the last insertion at 4, a
        // greater entry leaves the range 5 to 10. If the last insertion was at the end, no range
        // is left and the loop is skipped.
        if (c < 0)
            hi = p;
        else
            lo = p + 1;
    }
    while (lo < hi) {
        const size_t m = lo + (hi - lo) / 2;
        const int c = Compare(*entry, *m_sorted[m]);
        // Any equal entry ends the search, so the new one may land in the middle of a run of
        // equals.
        if (c == 0) {
            lo = m + 1;
            break;
        }
        if (c < 0)
            hi = m;
        else
            lo = m + 1;
    }
    m_sorted.insert(m_sorted.begin() + static_cast<std::ptrdiff_t>(lo), entry);
    m_nLastInsert = static_cast<int>(lo);
}


ACDBResultSet &ACDBSorter::Rows()
{
    if (!m_pRows) {
        auto rows = std::make_unique<ACDBResultSet>();
        // Attached while the unique_ptr still owns it, so that an exception here frees the object
        // and leaves m_pRows null for another try.
        rows->Attach(m_pResultSet->GetTableFile());
        m_pRows = rows.release();
    }
    return *m_pRows;
}

void ACDBSorter::SetField(DWORD record, int field, const VARIANT &value)
{
    if (field < 0 || static_cast<size_t>(field) >= m_fields.size())
        return;
    auto found = m_entries.find(record);
    Entry *e;
    if (found == m_entries.end()) {
        auto made = std::make_unique<Entry>();
        made->record = record;
        // The zero fill matters: it terminates texts shorter than their field.
        made->key.assign(m_nKeyLength, 0);
        e = made.get();
        m_entries.emplace(record, std::move(made));
        m_incomplete.emplace(record, e);
    } else {
        e = found->second.get();
    }
    const uint16_t bit = static_cast<uint16_t>(1u << field);
    // The first value stands. A later one must not overwrite it, since the entry may already be in
    // m_sorted, where a changed key would break the order the binary search relies on.
    if (e->valueMask & bit)
        return;
    const Field &f = m_fields[static_cast<size_t>(field)];
    if (value.vt == VT_EMPTY || value.vt == VT_NULL) {
        // The key bytes stay zero; Compare looks at the null mask before it reads them.
        e->nullMask |= bit;
    } else {
        uint8_t *p = e->key.data() + f.m_nOffset;
        switch (formOf(f)) {
        case byteForm:
            *p = static_cast<uint8_t>(ACDBVariantToShort(value));
            break;
        case shortForm: {
            const int16_t s = ACDBVariantToShort(value);
            std::memcpy(p, &s, 2);
            break;
        }
        case longForm: {
            const int32_t l = static_cast<int32_t>(ACDBVariantToLong(value));
            std::memcpy(p, &l, 4);
            break;
        }
        case doubleForm: {
            const double d = ACDBVariantToDouble(value);
            std::memcpy(p, &d, 8);
            break;
        }
        default: {
            // Whole characters only; no terminator when the text fills it.
            const CString text = ACDBVariantToText(value, TRUE);
            LPCSTR s = text;
            UINT at = 0;
            while (s[at]) {
                const UINT w = static_cast<UINT>(ACDBCharLength(s + at));
                // With a length of 5, four single-byte characters and then a double-byte one keep
                // 4 bytes, as 4 + 2 exceeds 5.
                if (at + w > f.m_nLength)
                    break;
                at += w;
            }
            if (at) // a field of size 0 (a memo) keeps no key bytes
                std::memcpy(p, s, at);
            break;
        }
        }
    }
    // Set for nulls as well, so that a record with null fields still becomes complete.
    e->valueMask |= bit;
    if (e->valueMask == m_nAllMask) {
        m_incomplete.erase(record);
        Insert(e);
    }
}

void ACDBSorter::ReportKey(const ACDBIndexKey &key)
{
    // The key is held in m_key until the next one replaces it, as one key may be followed by
    // several records.
    m_key.Clear();
    if (key.null) {
        m_key.vt = VT_NULL;
        return;
    }
    switch (key.type) {
    case 16:
        m_key.vt = VT_BOOL;
        m_key.boolVal = key.value.b ? VARIANT_TRUE : VARIANT_FALSE;
        break;
    case 33:
        m_key.vt = VT_I2;
        m_key.iVal = key.value.s;
        break;
    case 50:
        m_key.vt = VT_I4;
        m_key.lVal = key.value.l;
        break;
    case 67:
        m_key.vt = VT_R8;
        m_key.dblVal = key.value.d;
        break;
    case 83:
        m_key.vt = VT_DATE;
        m_key.date = key.value.d;
        break;
    case 4192:
    case 8306:
    case 16516:
        m_key = COleVariant(static_cast<LPCSTR>(key.text));
        break;
    default:
        AfxThrowNotSupportedException();
    }
}

void ACDBSorter::ReportRecord(int index)
{
    // Index 0 is record 1. With a single sort field this already completes the entry, before Sort
    // has run.
    if (m_nIndexField >= 0)
        SetField(static_cast<DWORD>(index + 1), m_nIndexField, m_key);
}

ACDBSqlSelection *ACDBSorter::Sort(ACDBSqlSelection *selection)
{
    if (!selection)
        return nullptr;
    ACDBResultSet &rows = Rows();
    for (int i = selection->Next(-1, 1); i >= 0; i = selection->Next(i, 1)) {
        const DWORD record = static_cast<DWORD>(i) + 1;
        // The try block covers one record, so a failed read loses that record and the walk
        // continues with the next.
        try {
            rows.SetPosition(static_cast<LONG>(record));
            for (size_t k = 0; k < m_fields.size(); ++k) {
                // Looked up anew for each field, because the SetField call below may just have
                // created the entry.
                auto found = m_entries.find(record);
                if (found != m_entries.end() && (found->second->valueMask & (1u << k)))
                    continue;
                COleVariant v;
                rows.GetFieldValue(m_fields[k].m_nSource, &v);
                SetField(record, static_cast<int>(k), v);
            }
        } catch (CException *e) {
            e->Delete(); // a record that cannot be read is left out
        }
    }
    auto array = std::make_unique<ACDBRecArray>();
    array->Init(static_cast<int>(m_sorted.size()));
    // Scans may have reported records that the selection does not hold, so each sorted entry is
    // checked against it. The check has to precede SetArray, which changes the selection.
    for (const Entry *e : m_sorted)
        if (selection->Contains(static_cast<int>(e->record) - 1))
            array->Add(static_cast<int>(e->record) - 1);
    selection->SetArray(std::move(array));
    return selection;
}

