/*
 * Binds the dial-up functions into one table and runs listing, dialling and hanging up through it.
 * load() fills the table and sets bound_, on which the listing, dialling and hang-up methods
 * depend; without it they report nothing to do or an error. dial() first lists the active
 * connections, hangs them up if required, and then opens the system's dialog. Lists come from
 * calloc and are released with free, by the caller in the case of listConnections().
 */
#include "mail/app/RasBinding.h"

#include <cstdlib>
#include <cstring>

namespace {

const DWORD kBufferTooSmall = 603;
const DWORD kNotEnoughMemory = 8;
const DWORD kInvalidHandle = 6;

const char textAskHangUp[] = "ﾀﾞｲﾔﾙｱｯﾌﾟ接続を切断しますか？";

// A name the module does not export leaves out null, which load() tests for afterwards.
template <typename Fn> void resolve(HMODULE module, const char *name, Fn &out)
{
    out = reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(::GetProcAddress(module, name)));
}

// One call of a listing function over an area grown once to the size the
// service reports. Returns the call's result; `records` is the area (of the
// C library's allocator, null when it could not be had), `count` clamped to
// the records it holds.
template <typename Record, typename Call>
DWORD enumerateGrowing(Record *&records, DWORD &count, Call call)
{
    count = 0;
    // The first try has room for one record, which is enough for the common short list and
    // otherwise makes the service report the bytes it needs.
    DWORD capacity = 1;
    records = static_cast<Record *>(std::calloc(capacity, sizeof(Record)));
    if (!records)
        return kNotEnoughMemory;
    // The service reads the record size from the first record to learn which layout the caller
    // uses, so it must be set before the call, and again after the area is replaced.
    records[0].dwSize = sizeof(Record);
    DWORD bytes = sizeof(Record);
    DWORD result = call(records, &bytes, &count);
    if (result == kBufferTooSmall || result == kNotEnoughMemory) {
        std::free(records);
        // Rounded up to whole records: 1000 bytes reported for records of 412 give 2 and a
        // remainder, so 3. The minimum of 1 keeps records[0] valid when 0 bytes are reported.
        capacity = bytes / sizeof(Record) + (bytes % sizeof(Record) ? 1 : 0);
        if (capacity == 0)
            capacity = 1;
        records = static_cast<Record *>(std::calloc(capacity, sizeof(Record)));
        count = 0;
        if (!records)
            return kNotEnoughMemory;
        records[0].dwSize = sizeof(Record);
        bytes = capacity * sizeof(Record);
        result = call(records, &bytes, &count);
    }
    // The callers loop up to count, so it must never pass the area: a failed call counts as 0
    // records, and a list that grew between the two calls is cut to the capacity.
    if (result != 0 || count > capacity)
        count = result != 0 ? 0 : capacity;
    return result;
}

// Windows sets the top bit of the version number on the 95 family and leaves it clear on NT.
bool onWindowsNT() { return (::GetVersion() & 0x80000000u) == 0; }

} // namespace

RasBinding::RasBinding() = default;

RasBinding::RasBinding(const RasFunctions &layer) : layer_(&layer) {}

// Collects the pointers in a local table and copies it to fn_ only after the check, so bound_
// being true means the seven connection functions are non-null. The dial dialog alone may be null
// even then. Calling it again starts afresh.
void RasBinding::load()
{
    release();
    RasFunctions fn = {};
    if (layer_) {
        fn = *layer_;
    } else {
        ras_ = ::LoadLibraryA("rasapi32.dll");
        if (!ras_)
            return;
        resolve(ras_, "RasEnumConnectionsA", fn.enumConnections);
        resolve(ras_, "RasEnumEntriesA", fn.enumEntries);
        resolve(ras_, "RasHangUpA", fn.hangUp);
        resolve(ras_, "RasDialA", fn.dial);
        resolve(ras_, "RasGetEntryDialParamsA", fn.getEntryDialParams);
        resolve(ras_, "RasGetConnectStatusA", fn.getConnectStatus);
        resolve(ras_, "RasGetErrorStringA", fn.getErrorString);
    }
    if (!fn.enumConnections || !fn.enumEntries || !fn.hangUp || !fn.dial || !fn.getEntryDialParams ||
        !fn.getConnectStatus || !fn.getErrorString) {
        release();
        return;
    }
    // A caller's layer keeps its own dialDialog, null or not; no library is loaded for it.
    if (!layer_) {
        rasDialog_ = ::LoadLibraryA("rasdlg.dll");
        if (rasDialog_) {
            resolve(rasDialog_, "RasDialDlgA", fn.dialDialog);
            if (!fn.dialDialog) {
                ::FreeLibrary(rasDialog_);
                rasDialog_ = nullptr;
            }
        } else {
            fn.dialDialog = nullptr;
        }
    }
    fn_ = fn;
    bound_ = true;
}

// Also serves as the clean-up of a load() that failed half way, so each handle is tested. The
// table is emptied together with the libraries because its pointers lead into them. layer_ stays,
// so load() can bind the same layer again.
void RasBinding::release()
{
    if (rasDialog_)
        ::FreeLibrary(rasDialog_);
    if (ras_)
        ::FreeLibrary(ras_);
    rasDialog_ = nullptr;
    ras_ = nullptr;
    fn_ = RasFunctions();
    bound_ = false;
}

int RasBinding::listEntries(CStringArray &names)
{
    if (!bound_)
        return 0;
    RasEntryNameA *entries = nullptr;
    DWORD count = 0;
    const DWORD result = enumerateGrowing(entries, count, [this](RasEntryNameA *area, LPDWORD bytes, LPDWORD n) {
        return fn_.enumEntries(nullptr, nullptr, area, bytes, n);
    });
    if (result != 0)
        count = 0;
    for (DWORD i = 0; i < count; ++i) {
        // Guarantees an end to the string before it is read as one, whatever the service wrote.
        entries[i].szEntryName[sizeof entries[i].szEntryName - 1] = '\0';
        names.Add(CString(entries[i].szEntryName));
    }
    std::free(entries);
    return static_cast<int>(count);
}

int RasBinding::listConnections(RasConnA *&out)
{
    out = nullptr;
    if (!bound_)
        return -1;
    DWORD count = 0;
    const DWORD result = enumerateGrowing(out, count, [this](RasConnA *area, LPDWORD bytes, LPDWORD n) {
        return fn_.enumConnections(area, bytes, n);
    });
    // The area may exist even though the call failed; it is freed here so that -1 goes with a null
    // out and the caller has nothing to release.
    if (result != 0) {
        std::free(out);
        out = nullptr;
        return -1;
    }
    for (DWORD i = 0; i < count; ++i)
        out[i].szEntryName[sizeof out[i].szEntryName - 1] = '\0';
    return static_cast<int>(count);
}

// With connections A and B up and hangUpOthers set, dialling B returns true and leaves A up as
// well; dialling C hangs up both and then opens the dialog. A failed listing (-1) is treated like
// no connection and goes on to dial.
bool RasBinding::dial(bool enabled, bool hangUpOthers, const char *entryName)
{
    if (!enabled || !bound_)
        return true;
    RasConnA *connections = nullptr;
    const int count = listConnections(connections);
    if (count > 0) {
        if (!hangUpOthers) {
            std::free(connections);
            return true;
        }
        for (int i = 0; i < count; ++i)
            if (std::strcmp(connections[i].szEntryName, entryName) == 0) {
                std::free(connections);
                return true;
            }
        hangUpAll(connections, count);
    }
    std::free(connections);
    return dialWithDialog(entryName);
}

bool RasBinding::dialWithDialog(const char *entryName)
{
    // The dialog functions take a writable string, so the name is copied. The zeroed array and the
    // limit of one less than its size keep it terminated; a longer name is cut to 256 bytes.
    char entry[sizeof(RasEntryNameA::szEntryName)] = {};
    std::strncpy(entry, entryName, sizeof entry - 1);
    // The 95 family dials through rnaui.dll, which is loaded for this one call; NT uses the dialog
    // bound by load().
    if (!onWindowsNT()) {
        using RnaDialFn = DWORD(WINAPI *)(HWND, HMODULE, LPSTR, DWORD);
        HMODULE rna = ::LoadLibraryA("rnaui.dll");
        if (!rna)
            return false;
        RnaDialFn rnaDial = nullptr;
        resolve(rna, "RnaDial", rnaDial);
        const bool ok = rnaDial && rnaDial(::GetDesktopWindow(), rna, entry, 1) <= 1;
        ::FreeLibrary(rna);
        return ok;
    }
    if (!fn_.dialDialog)
        return false;
    RasDialDlgInfo info = {};
    info.dwSize = sizeof info;
    CWnd *main = AfxGetMainWnd();
    info.hwndOwner = main ? main->GetSafeHwnd() : nullptr;
    return fn_.dialDialog(nullptr, entry, nullptr, &info) != FALSE;
}

void RasBinding::hangUp(bool ask)
{
    if (!bound_)
        return;
    RasConnA *connections = nullptr;
    const int count = listConnections(connections);
    if (count > 0 && (!ask || AfxMessageBox(textAskHangUp, MB_YESNO) == IDYES))
        hangUpAll(connections, count);
    std::free(connections);
}

// Goes on after a failure, so one stubborn connection does not keep the others up.
bool RasBinding::hangUpAll(const RasConnA *connections, int count)
{
    bool all = true;
    for (int i = 0; i < count; ++i)
        if (!hangUpOne(connections[i]))
            all = false;
    return all;
}

bool RasBinding::hangUpOne(const RasConnA &connection)
{
    if (!bound_)
        return false;
    fn_.hangUp(connection.hrasconn);
    // The hang-up returns before the line is down; the connection is gone
    // once the status call no longer knows its handle. A connection the
    // system keeps reporting is given up on after the bound.
    for (int poll = 0; poll < kHangUpPolls; ++poll) {
        RasConnStatusA status = {};
        status.dwSize = sizeof status;
        if (fn_.getConnectStatus(connection.hrasconn, &status) == kInvalidHandle)
            return true;
        ::Sleep(kHangUpPollMs);
    }
    return false;
}
