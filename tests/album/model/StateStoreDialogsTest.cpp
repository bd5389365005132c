/*
 * Runs the store's window functions against real but hidden windows: placing a dialog from its
 * record, moving state blocks in and out of it, and working out a client area with or without
 * scroll bars. Expected values come from the system metrics, so the tests hold at different screen
 * sizes and bar widths. Each test has its own store, and the steps inside a test build on the
 * records left by the earlier ones.
 */
#include "album/model/win32/AlbumWindows.h"
#include "album/model/StateStore.h"

#include "controls/DialogState.h"
#include "platform/mfc/win32/Wnd.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A plain top-level window of 200 × 100 with the given extra style.
class Window {
public:
    explicit Window(DWORD style = 0)
    {
        // A popup without border or caption, so without scroll bars its client area is the full
        // 200 × 100.
        hwnd = CreateWindowExA(0, "STATIC", "", WS_POPUP | style, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
        wnd = CWnd::FromHandle(hwnd);
    }
    // Only the window handle is released here; wnd is merely looked up from it and must not be
    // used afterwards.
    ~Window() { DestroyWindow(hwnd); }
    RECT rect() const
    {
        RECT r;
        GetWindowRect(hwnd, &r);
        return r;
    }
    HWND hwnd;
    CWnd *wnd;
};

class Block : public DialogStateData {
public:
    bool setStateData(const void *data, int size) override
    {
        received.assign(static_cast<const char *>(data), size);
        return true;
    }
    int stateDataSize() override { return static_cast<int>(held.size()); }
    bool getStateData(void *destination, int size) override
    {
        // The size must not exceed that of held; the store learns it from stateDataSize.
        std::memcpy(destination, held.data(), size);
        return true;
    }
    // Kept apart so that a test can tell bytes handed back by the store from those it offered.
    std::string held, received;
};

TEST(StateStoreDialogs, PlacesAndCentres)
{
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    StateStore store;
    Window w;
    ASSERT_TRUE(w.hwnd);
    store.placeDialog(w.wnd, 300); // no record: centred on the screen
    RECT r = w.rect();
    // On a screen 1920 wide the window spans 860 to 1060, middle 960; the tolerance of 1 absorbs
    // the halving of odd sizes.
    EXPECT_NEAR((r.left + r.right) / 2, sw / 2, 1);
    EXPECT_NEAR((r.top + r.bottom) / 2, sh / 2, 1);

    store.storePosition(300, 10, 20);
    store.placeDialog(w.wnd, 300);
    r = w.rect();
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);

    // A place partly off the screen (after a change of screen size) centres.
    store.storePosition(300, sw - 50, 20);
    store.placeDialog(w.wnd, 300);
    r = w.rect();
    EXPECT_NEAR((r.left + r.right) / 2, sw / 2, 1);

    SetWindowPos(w.hwnd, nullptr, 33, 44, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    store.storeDialogPosition(w.wnd, 301);
    EXPECT_EQ(store.find(301)->x, 33);
    EXPECT_EQ(store.find(301)->y, 44);
}

TEST(StateStoreDialogs, StateBlocks)
{
    StateStore store;
    Block dialog;
    store.storePosition(250, 1, 2);
    EXPECT_FALSE(store.restoreDialogState(&dialog, 250)); // a position alone
    dialog.held = "settings";
    store.saveDialogState(&dialog, 250);
    store.saveDialogState(&dialog, 251); // a new record without a position
    EXPECT_EQ(store.find(251)->x, StateStore::kNoPosition);
    ASSERT_TRUE(store.restoreDialogState(&dialog, 250));
    EXPECT_EQ(dialog.received, "settings");
    EXPECT_EQ(store.find(250)->x, 1);
    dialog.held.clear(); // nothing to store: the old block goes
    store.saveDialogState(&dialog, 250);
    EXPECT_FALSE(store.restoreDialogState(&dialog, 250));
    // Dropping the block keeps record 250 itself, so both records still count.
    EXPECT_EQ(store.count(), 2);
}

TEST(StateStoreDialogs, ClientRectForScrollBars)
{
    Window plain, scrolled(WS_VSCROLL | WS_HSCROLL);
    const int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
    RECT base, r;
    GetClientRect(plain.hwnd, &base);
    getClientRectForScrollBars(plain.wnd, r, true, true);
    // With bars 17 pixels wide, 200 becomes 183 here; below, the scrolled window's 183 grows back
    // to 200. A bar changes the result only where the wish differs from the window's present
    // state.
    EXPECT_EQ(r.right, base.right - cx);
    EXPECT_EQ(r.bottom, base.bottom - cy);
    getClientRectForScrollBars(plain.wnd, r, false, false);
    EXPECT_EQ(r.right, base.right);

    GetClientRect(scrolled.hwnd, &base);
    getClientRectForScrollBars(scrolled.wnd, r, false, false);
    EXPECT_EQ(r.right, base.right + cx);
    EXPECT_EQ(r.bottom, base.bottom + cy);
    getClientRectForScrollBars(scrolled.wnd, r, true, true);
    EXPECT_EQ(r.right, base.right);
}

} // namespace
