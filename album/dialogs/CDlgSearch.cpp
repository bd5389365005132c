/*
 * Finds photos in an album by text, by file time or by equal file, and shows the hit as the
 * selected unit on its page. Each dialog's OnOK reads its controls, stores its state and passes a
 * test to findAndShow, which walks the candidates from the last position. m_pages, m_units and
 * m_paths are parallel, so one index stands for the same candidate in all of them. OnOK doesn't
 * call the base class, so the dialog stays open and another OK goes on from the hit.
 */
#include "album/dialogs/CDlgSearch.h"

#include "album/dialogs/SearchMatch.h"
#include "album/dialogs/YCtrlThumbnailList.h"
#include "album/dialogs/resource.h"
#include "album/model/AlbumFiles.h"
#include "album/model/CAlbumBook.h"
#include "album/model/CAlbumPage.h"
#include "album/model/StateStore.h"
#include "framework/stroke/AttrString.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Undo.h"
#include "framework/stroke/Unit.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

const char kNotFound[] = "見つかりませんでした。";

// Candidate i was found: its page becomes current and it the page's only
// selection, both steps kept as the page's undo records.
void showHit(CAlbumBook *book, YCtrlThumbnailList *pageList, const QZ::Array<int> &pages,
             const QZ::Array<QZ::FStroke::Unit *> &units, int i)
{
    if (!book)
        return;
    // The page must be made current first, as the document is then taken from getCurrentPage.
    book->setCurrentPage(pages[i], true);
    if (pageList && pageList->m_hWnd)
        pageList->idle();
    CAlbumPage *page = book->getCurrentPage();
    QZ::FStroke::Basis *doc = page ? page->getVectorDocument() : nullptr;
    if (!doc)
        return;
    // Deselecting comes first so that the new selection is the only one, and the undo records are
    // taken in the order of the changes.
    book->takeStrokeUndo(page, doc->deselectAll(true));
    book->takeStrokeUndo(page, doc->select(units[i], true, true));
}

// The text of a unit's string attribute; false for a unit without one.
bool unitText(QZ::FStroke::Unit *unit, QZ::String &out)
{
    // Only the first attribute is looked at; a unit whose first one is of another kind counts as
    // having no text.
    QZ::FStroke::Attr *attr = unit ? unit->firstAttr() : nullptr;
    if (!attr || attr->kind() != QZ::FStroke::KindAttrString)
        return false;
    static_cast<QZ::FStroke::AttrString *>(attr)->plainText(out);
    return true;
}

CString editText(HWND dialog, int id)
{
    // Text beyond 255 bytes is cut off, as the last byte holds the terminator.
    char text[256] = {};
    ::GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// memcpy is used because the state block may have any alignment.
void setInt32(uint8_t *p, int32_t v) { std::memcpy(p, &v, 4); }
int32_t getInt32(const uint8_t *p)
{
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

} // namespace

int CDlgSearchBase::findAndShow(int after, int before, int count, const std::function<bool(int)> &match)
{
    // A start may lie beyond either end of the list (nothing found before
    // or after the current page): the walk begins at the nearest entry.
    int hit = -1;
    // Direction 1 walks to higher indexes, any other value to lower ones, and neither wraps round.
    // After a hit at 4 the next search begins at 5 or 3. With 10 entries, before = 20 begins at 9
    // and after = -5 at 0; an empty list goes straight to the message.
    if (m_direction == 1) {
        for (int i = std::max(after + 1, 0); i < count && hit < 0; ++i)
            if (match(i))
                hit = i;
    } else {
        for (int i = std::min(before - 1, count - 1); i >= 0 && hit < 0; --i)
            if (match(i))
                hit = i;
    }
    if (hit < 0) {
        AfxMessageBox(kNotFound, MB_OK);
        return -1;
    }
    showHit(m_book, m_pageList, *m_pages, *m_units, hit);
    return hit;
}

void CDlgSearchBase::storeStateNow()
{
    // The dialog stays open after a search, so the state is saved here each time; callers refresh
    // their members first.
    if (StateStore *store = YDialogBase::stateStore())
        store->saveDialogState(this, dialogId());
}

// ---- text ----------------------------------------------------------------------

CDlgSearchString::CDlgSearchString(CWnd *parent) : CDlgSearchBase(IDD, parent) {}

bool CDlgSearchString::setStateData(const void *data, int size)
{
    if (!data || size != kStateSize)
        return false;
    // Byte 0 is the direction and the text follows. The terminator is forced because getStateData
    // calls strlen on m_text.
    const auto *bytes = static_cast<const uint8_t *>(data);
    m_direction = bytes[0];
    std::memcpy(m_text, bytes + 1, sizeof m_text);
    m_text[sizeof m_text - 1] = 0;
    return true;
}

bool CDlgSearchString::getStateData(void *destination, int size)
{
    if (!destination || size != kStateSize)
        return false;
    auto *bytes = static_cast<uint8_t *>(destination);
    std::memset(bytes, 0, kStateSize);
    bytes[0] = m_direction;
    std::memcpy(bytes + 1, m_text, std::strlen(m_text));
    return true;
}

BOOL CDlgSearchString::OnInitDialog()
{
    YDialogBase::OnInitDialog();
    CheckRadioButton(IDC_SEARCH_FORWARD, IDC_SEARCH_BACKWARD,
                     m_direction == 1 ? IDC_SEARCH_BACKWARD : IDC_SEARCH_FORWARD);
    ::SetDlgItemTextA(m_hWnd, IDC_SEARCH_TEXT, m_text);
    ::SetFocus(::GetDlgItem(m_hWnd, IDC_SEARCH_TEXT));
    // FALSE tells the dialog manager that the focus is already set; with TRUE it would set it to
    // its own choice.
    return FALSE;
}

void CDlgSearchString::OnOK()
{
    const CString typed = editText(m_hWnd, IDC_SEARCH_TEXT);
    // An empty text ends here, so the stored text and direction are kept.
    if (typed.IsEmpty())
        return;
    CWaitCursor wait;
    std::memset(m_text, 0, sizeof m_text);
    std::strncpy(m_text, typed, sizeof m_text - 1);
    m_direction = IsDlgButtonChecked(IDC_SEARCH_BACKWARD) == BST_CHECKED ? 1 : 0;
    storeStateNow();
    if (!m_pages || !m_units)
        return;
    const auto matches = [this](int i) {
        QZ::String text;
        return unitText((*m_units)[i], text) && containsText(text.c_str(), m_text);
    };
    const int hit = findAndShow(m_upStart, m_downStart, m_units->count, matches);
    if (hit >= 0)
        m_upStart = m_downStart = hit;
}

// ---- date ----------------------------------------------------------------------

CDlgSearchTime::CDlgSearchTime(CWnd *parent) : CDlgSearchBase(IDD, parent) {}

bool CDlgSearchTime::setStateData(const void *data, int size)
{
    if (!data || size != kStateSize)
        return false;
    const auto *bytes = static_cast<const uint8_t *>(data);
    // Direction is byte 0, bytes 1 to 3 are unused, and the four numbers follow at 4, 8, 12 and
    // 16; -1 stands for an empty field.
    m_direction = bytes[0];
    m_year = getInt32(bytes + 4);
    m_month = getInt32(bytes + 8);
    m_day = getInt32(bytes + 12);
    m_hour = getInt32(bytes + 16);
    return true;
}

bool CDlgSearchTime::getStateData(void *destination, int size)
{
    if (!destination || size != kStateSize)
        return false;
    auto *bytes = static_cast<uint8_t *>(destination);
    std::memset(bytes, 0, kStateSize);
    bytes[0] = m_direction;
    setInt32(bytes + 4, m_year);
    setInt32(bytes + 8, m_month);
    setInt32(bytes + 12, m_day);
    setInt32(bytes + 16, m_hour);
    return true;
}

BOOL CDlgSearchTime::OnInitDialog()
{
    YDialogBase::OnInitDialog();
    CheckRadioButton(IDC_SEARCH_FORWARD, IDC_SEARCH_BACKWARD,
                     m_direction == 1 ? IDC_SEARCH_BACKWARD : IDC_SEARCH_FORWARD);
    const struct {
        int id, value;
    } fields[] = {{IDC_SEARCH_YEAR, m_year}, {IDC_SEARCH_MONTH, m_month}, {IDC_SEARCH_DAY, m_day},
                  {IDC_SEARCH_HOUR, m_hour}};
    for (const auto &f : fields)
        if (f.value != -1)
            SetDlgItemInt(f.id, f.value, TRUE);
    ::SetFocus(::GetDlgItem(m_hWnd, IDC_SEARCH_YEAR));
    return TRUE;
}

void CDlgSearchTime::OnOK()
{
    CWaitCursor wait;
    SearchDate date;
    std::optional<int> *fields[] = {&date.year, &date.month, &date.day, &date.hour};
    const int ids[] = {IDC_SEARCH_YEAR, IDC_SEARCH_MONTH, IDC_SEARCH_DAY, IDC_SEARCH_HOUR};
    for (int f = 0; f < 4; ++f) {
        const CString text = editText(m_hWnd, ids[f]);
        // An empty edit leaves its field without a value, which is different from 0; text that
        // isn't a number reads as 0.
        if (!text.IsEmpty())
            *fields[f] = static_cast<int>(std::strtol(text, nullptr, 10));
    }
    // Refused entries are neither stored nor searched, so the earlier date stays in the members.
    if (const char *refusal = dateRefusal(date)) {
        AfxMessageBox(refusal, MB_OK);
        return;
    }
    m_direction = IsDlgButtonChecked(IDC_SEARCH_BACKWARD) == BST_CHECKED ? 1 : 0;
    m_year = date.year.value_or(-1);
    m_month = date.month.value_or(-1);
    m_day = date.day.value_or(-1);
    m_hour = date.hour.value_or(-1);
    storeStateNow();
    if (!m_paths || !m_pages || !m_units)
        return;
    const auto matches = [this, &date](int i) {
        _FILETIME written;
        if (!getLastWriteTime((*m_paths)[i], written))
            return false;
        // FILETIME counts 100-nanosecond steps from 1601 in UTC. Dividing by 10000000 gives
        // seconds, and 11644473600 is the number of seconds from 1601 to 1970: 116444736000000000
        // ticks become 0, the start of 1970.
        const uint64_t ticks = static_cast<uint64_t>(written.dwHighDateTime) << 32 | written.dwLowDateTime;
        const time_t seconds = static_cast<time_t>(ticks / 10000000ull - 11644473600ull);
        // localtime returns a shared buffer, used at once here, and null for a time it can't
        // convert, which counts as no match.
        const std::tm *local = std::localtime(&seconds);
        return local && dateMatches(date, *local);
    };
    const int hit = findAndShow(m_upStart, m_downStart, m_paths->count, matches);
    if (hit >= 0)
        m_upStart = m_downStart = hit;
}

// ---- same picture ----------------------------------------------------------------

CDlgSearchSamePhoto::CDlgSearchSamePhoto(CWnd *parent) : CDlgSearchBase(IDD, parent) {}

bool CDlgSearchSamePhoto::setStateData(const void *data, int size)
{
    if (!data || size != kStateSize)
        return false;
    m_direction = *static_cast<const uint8_t *>(data);
    return true;
}

bool CDlgSearchSamePhoto::getStateData(void *destination, int size)
{
    if (!destination || size != kStateSize)
        return false;
    *static_cast<uint8_t *>(destination) = m_direction;
    return true;
}

BOOL CDlgSearchSamePhoto::OnInitDialog()
{
    YDialogBase::OnInitDialog();
    CheckRadioButton(IDC_SAME_FORWARD, IDC_SAME_BACKWARD, m_direction == 1 ? IDC_SAME_BACKWARD : IDC_SAME_FORWARD);
    return TRUE;
}

void CDlgSearchSamePhoto::OnOK()
{
    CWaitCursor wait;
    m_direction = IsDlgButtonChecked(IDC_SAME_BACKWARD) == BST_CHECKED ? 1 : 0;
    storeStateNow();
    if (!m_paths || !m_pages || !m_units || m_current < 0 || m_current >= m_paths->count)
        return;
    const CString reference = (*m_paths)[m_current];
    const auto matches = [this, &reference](int i) { return filesEqual((*m_paths)[i], reference); };
    // Both starts are the current photo, so it is not compared with itself: from 3 the walk begins
    // at 4 or 2. A hit becomes the new reference, and as its file is equal the next search still
    // looks for the same picture.
    const int hit = findAndShow(m_current, m_current, m_paths->count, matches);
    if (hit >= 0)
        m_current = hit;
}
