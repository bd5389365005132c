// The HTML preview dialog run modally under Wine over a fake WebBrowser
// control: a class object registered in this process for the control's
// class id, so the dialog's control is ours. It records the Navigate call
// and the window the container gives it; the dialog is resized and closed
// from a helper thread as a user would.
#include "mail/editor/CDialogHTMLPreview.h"
#include "mail/editor/CWebBrowser2.h"
#include "mail/editor/EditorDialogIds.h"
#include "tests/support/DialogDriving.h"

#include <gtest/gtest.h>

#include <ole2.h>

#include <atomic>
#include <new>
#include <string>
#include <vector>

namespace {

using DialogDriving::Answer;

const char kTitle[] = "HTMLプレビュー";

class TestApp : public CWinApp {
public:
    TestApp() : CWinApp("preview dialog test") {}
};

// What the fake control saw.
struct Record {
    int created = 0;
    std::atomic<int> live{0};
    int navigations = 0;
    std::wstring url;
    std::vector<VARTYPE> argTypes;    // as passed, in reverse order
    std::vector<VARTYPE> pointedTypes; // what by-reference variants point at
    bool activated = false, deactivated = false, closed = false;
    std::atomic<HWND> window{nullptr};
    HWND parent = nullptr;
    RECT lastRects = {};
};
Record record;

// A WebBrowser stand-in: in-place activates as a child window of the
// site's window and answers Navigate (dispatch id 104) by recording it.
class FakeBrowser final : public IOleObject, public IOleInPlaceObject, public IDispatch {
public:
    FakeBrowser()
    {
        ++record.created;
        ++record.live;
    }
    virtual ~FakeBrowser() { --record.live; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **out) override
    {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IOleObject))
            *out = static_cast<IOleObject *>(this);
        else if (IsEqualIID(iid, IID_IOleWindow) || IsEqualIID(iid, IID_IOleInPlaceObject))
            *out = static_cast<IOleInPlaceObject *>(this);
        else if (IsEqualIID(iid, IID_IDispatch))
            *out = static_cast<IDispatch *>(this);
        else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG n = --refs_;
        if (n == 0)
            delete this;
        return n;
    }

    // IOleObject
    HRESULT STDMETHODCALLTYPE SetClientSite(IOleClientSite *site) override
    {
        if (site)
            site->AddRef();
        if (site_)
            site_->Release();
        site_ = site;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetClientSite(IOleClientSite **site) override
    {
        *site = site_;
        if (site_)
            site_->AddRef();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Close(DWORD) override
    {
        record.closed = true;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetMoniker(DWORD, IMoniker *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE InitFromData(IDataObject *, BOOL, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetClipboardData(DWORD, IDataObject **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DoVerb(LONG verb, LPMSG, IOleClientSite *site, LONG, HWND parent, LPCRECT) override
    {
        if (verb != OLEIVERB_INPLACEACTIVATE || !site)
            return E_NOTIMPL;
        IOleInPlaceSite *inPlace = nullptr;
        if (FAILED(site->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void **>(&inPlace))))
            return E_FAIL;
        HWND siteWindow = nullptr;
        IOleInPlaceFrame *frame = nullptr;
        IOleInPlaceUIWindow *document = nullptr;
        RECT position = {}, clip = {};
        OLEINPLACEFRAMEINFO info = {};
        info.cb = sizeof info;
        const bool ok = inPlace->CanInPlaceActivate() == S_OK && SUCCEEDED(inPlace->OnInPlaceActivate()) &&
                        SUCCEEDED(inPlace->GetWindow(&siteWindow)) &&
                        SUCCEEDED(inPlace->GetWindowContext(&frame, &document, &position, &clip, &info));
        if (frame) {
            HWND frameWindow = nullptr;
            frame->GetWindow(&frameWindow);
            frame->Release();
        }
        if (document)
            document->Release();
        if (ok && siteWindow == parent) {
            record.parent = parent;
            record.window = ::CreateWindowExA(0, "STATIC", "fake browser", WS_CHILD | WS_VISIBLE | SS_BLACKFRAME,
                                              position.left, position.top, position.right - position.left,
                                              position.bottom - position.top, parent, nullptr, nullptr, nullptr);
            record.activated = record.window != nullptr;
        }
        inPlace_ = inPlace;
        return record.activated ? S_OK : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE EnumVerbs(IEnumOLEVERB **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Update() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE IsUpToDate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetUserClassID(CLSID *id) override
    {
        *id = CWebBrowser2::kClassId;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetUserType(DWORD, LPOLESTR *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetExtent(DWORD, SIZEL *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetExtent(DWORD, SIZEL *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Advise(IAdviseSink *, DWORD *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumAdvise(IEnumSTATDATA **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMiscStatus(DWORD, DWORD *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetColorScheme(LOGPALETTE *) override { return E_NOTIMPL; }

    // IOleWindow, IOleInPlaceObject
    HRESULT STDMETHODCALLTYPE GetWindow(HWND *w) override
    {
        *w = record.window;
        return *w ? S_OK : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE InPlaceDeactivate() override
    {
        record.deactivated = true;
        if (HWND w = record.window.exchange(nullptr))
            ::DestroyWindow(w);
        if (inPlace_) {
            inPlace_->OnInPlaceDeactivate();
            inPlace_->Release();
            inPlace_ = nullptr;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE UIDeactivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetObjectRects(LPCRECT position, LPCRECT) override
    {
        record.lastRects = *position;
        if (HWND w = record.window)
            ::MoveWindow(w, position->left, position->top, position->right - position->left,
                         position->bottom - position->top, TRUE);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ReactivateAndUndo() override { return E_NOTIMPL; }

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT *n) override
    {
        *n = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR *, UINT, LCID, DISPID *) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS *params, VARIANT *,
                                     EXCEPINFO *, UINT *) override
    {
        if (id != 104 || !(flags & DISPATCH_METHOD) || !params)
            return DISP_E_MEMBERNOTFOUND;
        ++record.navigations;
        record.argTypes.clear();
        record.pointedTypes.clear();
        for (UINT i = 0; i < params->cArgs; ++i) {
            const VARIANTARG &a = params->rgvarg[i];
            record.argTypes.push_back(a.vt);
            record.pointedTypes.push_back(a.vt == (VT_VARIANT | VT_BYREF) && a.pvarVal ? a.pvarVal->vt
                                                                                   : static_cast<VARTYPE>(VT_ILLEGAL));
        }
        if (params->cArgs == 5 && params->rgvarg[4].vt == VT_BSTR && params->rgvarg[4].bstrVal)
            record.url = params->rgvarg[4].bstrVal;
        return S_OK;
    }

private:
    ULONG refs_ = 1;
    IOleClientSite *site_ = nullptr;
    IOleInPlaceSite *inPlace_ = nullptr;
};

class Factory final : public IClassFactory {
public:
    virtual ~Factory() = default;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **out) override
    {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
            *out = static_cast<IClassFactory *>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown *outer, REFIID iid, void **out) override
    {
        if (outer)
            return CLASS_E_NOAGGREGATION;
        FakeBrowser *b = new FakeBrowser;
        const HRESULT hr = b->QueryInterface(iid, out);
        b->Release();
        return hr;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
};
Factory factory;

// The fake stands for the control while it lives.
class FakeControl {
public:
    FakeControl()
    {
        ::OleInitialize(nullptr);
        record.~Record();
        new (&record) Record;
        registered_ = SUCCEEDED(::CoRegisterClassObject(CWebBrowser2::kClassId, &factory, CLSCTX_INPROC_SERVER,
                                                        REGCLS_MULTIPLEUSE, &cookie_));
    }
    ~FakeControl()
    {
        if (registered_)
            ::CoRevokeClassObject(cookie_);
        ::OleUninitialize();
    }
    bool registered() const { return registered_; }

private:
    DWORD cookie_ = 0;
    bool registered_ = false;
};

RECT clientRect(HWND dlg, HWND control)
{
    RECT r = {};
    ::GetWindowRect(control, &r);
    ::MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT *>(&r), 2);
    return r;
}

SIZE sizeOf(const RECT &r) { return {r.right - r.left, r.bottom - r.top}; }

// The page's path in code page 932, and as the control must receive it.
const char kPath[] = "C:\\temp\\プレビュー\\tmp.html";
const wchar_t kWidePath[] = L"C:\\temp\\プレビュー\\tmp.html";

} // namespace

TEST(HtmlPreviewDialog, NavigatesToThePageAndTheBrowserGrowsWithTheDialog)
{
    TestApp app;
    FakeControl fake;
    ASSERT_TRUE(fake.registered());
    CDialogHTMLPreview d(kPath);
    SIZE start = {}, grownBy = {}, clientGrownBy = {}, browserGrownBy = {}, shrunk = {};
    SIZE browserStart = {}, browserShrunk = {};
    RECT buttonStart = {}, clientStart = {}, buttonGrown = {}, clientGrown = {}, clientShrunk = {};
    std::string buttonText;
    bool fakeInsideHost = false, hostFills = false, hasMaximize = true, hasMinimize = true;
    MINMAXINFO minMax = {};
    {
        Answer a(
            kTitle,
            [&](HWND dlg) {
                HWND host = ::GetDlgItem(dlg, IDC_PREVIEW_BROWSER);
                HWND button = ::GetDlgItem(dlg, IDOK);
                buttonText = DialogDriving::textOf(button);
                HWND fakeWindow = record.window;
                fakeInsideHost = host && fakeWindow && ::GetParent(fakeWindow) == host;
                RECT hostClient = {};
                ::GetClientRect(host, &hostClient);
                hostFills = fakeWindow && ::EqualRect(&hostClient, &record.lastRects);

                RECT w = {};
                ::GetWindowRect(dlg, &w);
                start = sizeOf(w);
                ::GetClientRect(dlg, &clientStart);
                browserStart = sizeOf(clientRect(dlg, fakeWindow));
                buttonStart = clientRect(dlg, button);

                ::SetWindowPos(dlg, nullptr, 0, 0, start.cx + 160, start.cy + 80, SWP_NOMOVE | SWP_NOZORDER);
                ::GetWindowRect(dlg, &w);
                grownBy = {sizeOf(w).cx - start.cx, sizeOf(w).cy - start.cy};
                ::GetClientRect(dlg, &clientGrown);
                clientGrownBy = {clientGrown.right - clientStart.right, clientGrown.bottom - clientStart.bottom};
                const SIZE browserGrown = sizeOf(clientRect(dlg, record.window));
                browserGrownBy = {browserGrown.cx - browserStart.cx, browserGrown.cy - browserStart.cy};
                buttonGrown = clientRect(dlg, button);

                // Smaller than at the start: held at the start.
                ::SetWindowPos(dlg, nullptr, 0, 0, start.cx - 100, start.cy - 60, SWP_NOMOVE | SWP_NOZORDER);
                ::GetWindowRect(dlg, &w);
                shrunk = sizeOf(w);
                browserShrunk = sizeOf(clientRect(dlg, record.window));
                ::GetClientRect(dlg, &clientShrunk);
                ::SendMessageW(dlg, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&minMax));

                HMENU menu = ::GetSystemMenu(dlg, FALSE);
                hasMaximize = ::GetMenuState(menu, SC_MAXIMIZE, MF_BYCOMMAND) != static_cast<UINT>(-1);
                hasMinimize = ::GetMenuState(menu, SC_MINIMIZE, MF_BYCOMMAND) != static_cast<UINT>(-1);
            },
            IDOK);
        EXPECT_EQ(d.DoModal(), IDOK);
        EXPECT_TRUE(a.found());
    }
    EXPECT_EQ(record.created, 1);
    EXPECT_TRUE(record.activated);
    EXPECT_TRUE(fakeInsideHost);
    EXPECT_TRUE(hostFills);
    EXPECT_EQ(buttonText, "閉じる");

    // One Navigate with the page's path and four empty variants.
    EXPECT_EQ(record.navigations, 1);
    EXPECT_EQ(record.url, std::wstring(kWidePath));
    ASSERT_EQ(record.argTypes.size(), 5u);
    EXPECT_EQ(record.argTypes[4], VT_BSTR);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(record.argTypes[i], VT_VARIANT | VT_BYREF) << i;
        EXPECT_EQ(record.pointedTypes[i], VT_EMPTY) << i;
    }

    // The browser at the template's place: 310 x 263 dialog units.
    EXPECT_GT(browserStart.cx, 400);
    EXPECT_GT(browserStart.cy, 300);
    EXPECT_EQ(grownBy.cx, 160);
    EXPECT_EQ(grownBy.cy, 80);
    EXPECT_EQ(browserGrownBy.cx, clientGrownBy.cx);
    EXPECT_EQ(browserGrownBy.cy, clientGrownBy.cy);
    EXPECT_GE(clientGrownBy.cx, 150);
    EXPECT_GE(clientGrownBy.cy, 70);
    // "閉じる" as far from the lower right corner, of its size.
    EXPECT_EQ(clientStart.right - buttonStart.right, clientGrown.right - buttonGrown.right);
    EXPECT_EQ(clientStart.bottom - buttonStart.bottom, clientGrown.bottom - buttonGrown.bottom);
    EXPECT_EQ(sizeOf(buttonGrown).cx, sizeOf(buttonStart).cx);
    EXPECT_EQ(sizeOf(buttonGrown).cy, sizeOf(buttonStart).cy);

    EXPECT_EQ(shrunk.cx, start.cx);
    EXPECT_EQ(shrunk.cy, start.cy);
    // The sizing frame may have grown by a pixel at the first resize: the
    // browser still follows the client area.
    EXPECT_EQ(browserShrunk.cx - clientShrunk.right, browserStart.cx - clientStart.right);
    EXPECT_EQ(browserShrunk.cy - clientShrunk.bottom, browserStart.cy - clientStart.bottom);
    EXPECT_LE(clientStart.right - clientShrunk.right, 2);
    EXPECT_LE(clientStart.bottom - clientShrunk.bottom, 2);
    EXPECT_EQ(minMax.ptMinTrackSize.x, start.cx);
    EXPECT_EQ(minMax.ptMinTrackSize.y, start.cy);
    EXPECT_FALSE(hasMaximize);
    EXPECT_FALSE(hasMinimize);

    // Closing deactivated and let go of the control.
    EXPECT_TRUE(record.deactivated);
    EXPECT_TRUE(record.closed);
    EXPECT_EQ(record.live.load(), 0);
}

TEST(HtmlPreviewDialog, TheButtonAndTheCloseBoxEndIt)
{
    TestApp app;
    FakeControl fake;
    ASSERT_TRUE(fake.registered());
    struct Case {
        const char *name;
        bool closeBox;
        INT_PTR result;
    } cases[] = {{"閉じる", false, IDOK}, {"close box", true, IDCANCEL}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CDialogHTMLPreview d(kPath);
        Answer a(
            kTitle,
            [&](HWND dlg) {
                if (c.closeBox)
                    ::PostMessageW(dlg, WM_SYSCOMMAND, SC_CLOSE, 0);
                else
                    ::PostMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                                   reinterpret_cast<LPARAM>(::GetDlgItem(dlg, IDOK)));
            },
            0);
        EXPECT_EQ(d.DoModal(), c.result);
    }
    EXPECT_EQ(record.created, 2);
    EXPECT_EQ(record.live.load(), 0);
}
