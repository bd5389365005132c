#pragma once
// The dial-up connection, bound at run time so that the program also starts
// on systems without the Remote Access Service: the phone book's entries,
// the active connections, the system's dial dialog and the hang-up.
#include "platform/mfc/win32/AfxWin.h"

#include <windows.h>

// The service's records in the layouts of its ANSI interface.
struct RasConnA {
    DWORD dwSize; // 412
    HANDLE hrasconn;
    CHAR szEntryName[257];
    CHAR szDeviceType[17];
    CHAR szDeviceName[129];
};
struct RasEntryNameA {
    DWORD dwSize; // 264
    CHAR szEntryName[257];
};
struct RasConnStatusA {
    DWORD dwSize; // 160
    DWORD rasconnstate;
    DWORD dwError;
    CHAR szDeviceType[17];
    CHAR szDeviceName[129];
};
struct RasDialDlgInfo {
    DWORD dwSize; // 36
    HWND hwndOwner;
    DWORD dwFlags;
    LONG xDlg;
    LONG yDlg;
    DWORD dwSubEntry;
    DWORD dwError;
    ULONG_PTR reserved;
    ULONG_PTR reserved2;
};
static_assert(sizeof(RasConnA) == 412, "RASCONNA");
static_assert(sizeof(RasEntryNameA) == 264, "RASENTRYNAMEA");
static_assert(sizeof(RasConnStatusA) == 160, "RASCONNSTATUSA");
static_assert(sizeof(RasDialDlgInfo) == 36, "RASDIALDLG");

// The eight entry points the binding uses: seven of rasapi32.dll, the dial
// dialog of rasdlg.dll. A null entry is a missing function.
struct RasFunctions {
    DWORD(WINAPI *enumConnections)(RasConnA *connections, LPDWORD bytes, LPDWORD count);
    DWORD(WINAPI *enumEntries)(LPCSTR reserved, LPCSTR phoneBook, RasEntryNameA *entries, LPDWORD bytes,
                               LPDWORD count);
    DWORD(WINAPI *hangUp)(HANDLE connection);
    DWORD(WINAPI *dial)(LPVOID extensions, LPCSTR phoneBook, LPVOID params, DWORD notifierType, LPVOID notifier,
                        HANDLE *connection);
    DWORD(WINAPI *getEntryDialParams)(LPCSTR phoneBook, LPVOID params, LPBOOL passwordKept);
    DWORD(WINAPI *getConnectStatus)(HANDLE connection, RasConnStatusA *status);
    DWORD(WINAPI *getErrorString)(UINT error, LPSTR text, DWORD size);
    BOOL(WINAPI *dialDialog)(LPSTR phoneBook, LPSTR entry, LPSTR phoneNumber, RasDialDlgInfo *info);
};

class RasBinding {
public:
    // The service's libraries, loaded by load().
    RasBinding();
    // A layer of the caller's in place of the libraries (tests): load()
    // binds its functions by the same rules.
    explicit RasBinding(const RasFunctions &layer);
    ~RasBinding() { release(); }
    RasBinding(const RasBinding &) = delete;
    RasBinding &operator=(const RasBinding &) = delete;

    // Binds the seven connection functions, all or none; only then the dial
    // dialog. Nothing bound leaves dial-up unavailable.
    void load();
    bool isAvailable() const { return bound_; }
    // Appends the default phone book's entry names; their number, 0 when not
    // available or when the listing fails.
    int listEntries(CStringArray &names);
    // The active connections in an array of the C library's allocator (the
    // caller frees it, also when the number is 0) and their number; -1 on
    // error (out is then null).
    int listConnections(RasConnA *&out);
    // Connects to entryName through the system's dial dialog; true at once
    // when not enabled, not available, or already connected (to entryName
    // when hangUpOthers is set, else to anything; other connections are hung
    // up first). False when the dial fails or cannot be shown.
    bool dial(bool enabled, bool hangUpOthers, const char *entryName);
    // Hangs up every active connection, asking first when `ask` is set;
    // without a connection nothing is asked.
    void hangUp(bool ask);
    // True when every connection was hung up and left.
    bool hangUpAll(const RasConnA *connections, int count);
    // Hangs up and waits for the connection to go, at most kHangUpPolls
    // status calls kHangUpPollMs apart; false when the hang-up failed or the
    // system still reports the connection then.
    bool hangUpOne(const RasConnA &connection);
    void release();

    static constexpr int kHangUpPolls = 300;
    static constexpr DWORD kHangUpPollMs = 10;

private:
    bool dialWithDialog(const char *entryName);

    HMODULE ras_ = nullptr;
    HMODULE rasDialog_ = nullptr;
    RasFunctions fn_ = {};
    const RasFunctions *layer_ = nullptr;
    bool bound_ = false;
};
