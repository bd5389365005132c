#include "mail/editor/CWebBrowser2.h"

#include <new>

const CLSID CWebBrowser2::kClassId = {0x8856F961, 0x340A, 0x11D0, {0xA9, 0x6B, 0x00, 0xC0, 0x4F, 0xD7, 0x05, 0xA2}};

namespace {

const char kHostClass[] = "QZ:WebBrowserHost";

// The dialog or frame window the host lives in.
HWND topLevelOf(HWND w)
{
    HWND top = ::GetAncestor(w, GA_ROOT);
    return top ? top : w;
}

} // namespace

// The container side the control talks to: the client site and in-place
// site of the host window, and a frame that offers no menus, tools or
// borders. It holds no reference to the control; the host window is
// cleared before the last release.
class CWebBrowser2::Site final : public IOleClientSite, public IOleInPlaceSite {
public:
    explicit Site(HWND host) : host_(host) {}

    void detach() { host_ = nullptr; }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **out) override
    {
        if (!out)
            return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IOleClientSite))
            *out = static_cast<IOleClientSite *>(this);
        else if (IsEqualIID(iid, IID_IOleWindow) || IsEqualIID(iid, IID_IOleInPlaceSite))
            *out = static_cast<IOleInPlaceSite *>(this);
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

    // IOleClientSite
    HRESULT STDMETHODCALLTYPE SaveObject() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker **moniker) override
    {
        if (moniker)
            *moniker = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer **container) override
    {
        if (container)
            *container = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE ShowObject() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override { return E_NOTIMPL; }

    // IOleWindow
    HRESULT STDMETHODCALLTYPE GetWindow(HWND *window) override
    {
        if (!window)
            return E_POINTER;
        *window = host_;
        return host_ ? S_OK : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    // IOleInPlaceSite
    HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override { return host_ ? S_OK : S_FALSE; }
    HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnUIActivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame **frame, IOleInPlaceUIWindow **document,
                                               LPRECT position, LPRECT clip, LPOLEINPLACEFRAMEINFO info) override
    {
        if (frame) {
            *frame = &frame_;
            frame_.AddRef();
        }
        if (document)
            *document = nullptr;
        RECT client = {};
        if (host_)
            ::GetClientRect(host_, &client);
        if (position)
            *position = client;
        if (clip)
            *clip = client;
        if (info) {
            info->cb = sizeof *info;
            info->fMDIApp = FALSE;
            info->hwndFrame = host_ ? topLevelOf(host_) : nullptr;
            info->haccel = nullptr;
            info->cAccelEntries = 0;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Scroll(SIZE) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnUIDeactivate(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE DiscardUndoState() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT) override { return S_OK; }

private:
    // Lives inside the site and counts on it.
    class Frame : public IOleInPlaceFrame {
    public:
        explicit Frame(Site &site) : site_(site) {}
        HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **out) override
        {
            if (!out)
                return E_POINTER;
            if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IOleWindow) ||
                IsEqualIID(iid, IID_IOleInPlaceUIWindow) || IsEqualIID(iid, IID_IOleInPlaceFrame)) {
                *out = static_cast<IOleInPlaceFrame *>(this);
                AddRef();
                return S_OK;
            }
            *out = nullptr;
            return E_NOINTERFACE;
        }
        ULONG STDMETHODCALLTYPE AddRef() override { return site_.AddRef(); }
        ULONG STDMETHODCALLTYPE Release() override { return site_.Release(); }

        HRESULT STDMETHODCALLTYPE GetWindow(HWND *window) override
        {
            if (!window)
                return E_POINTER;
            *window = site_.host_ ? topLevelOf(site_.host_) : nullptr;
            return *window ? S_OK : E_FAIL;
        }
        HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
        HRESULT STDMETHODCALLTYPE GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
        HRESULT STDMETHODCALLTYPE RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
        HRESULT STDMETHODCALLTYPE SetBorderSpace(LPCBORDERWIDTHS) override { return S_OK; }
        HRESULT STDMETHODCALLTYPE SetActiveObject(IOleInPlaceActiveObject *, LPCOLESTR) override { return S_OK; }
        HRESULT STDMETHODCALLTYPE InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS widths) override
        {
            if (widths)
                for (LONG &w : widths->width)
                    w = 0;
            return S_OK;
        }
        HRESULT STDMETHODCALLTYPE SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
        HRESULT STDMETHODCALLTYPE RemoveMenus(HMENU) override { return S_OK; }
        HRESULT STDMETHODCALLTYPE SetStatusText(LPCOLESTR) override { return S_OK; }
        HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return S_OK; }
        HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

    private:
        Site &site_;
    };

    virtual ~Site() = default;

    ULONG refs_ = 1;
    HWND host_;
    Frame frame_{*this};
};

IMPLEMENT_DYNCREATE(CWebBrowser2, CWnd)

BEGIN_MESSAGE_MAP(CWebBrowser2, CWnd)
ON_WM_SIZE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CWebBrowser2::CWebBrowser2() = default;

CWebBrowser2::~CWebBrowser2()
{
    releaseControl();
    DestroyWindow();
}

BOOL CWebBrowser2::Create(LPCSTR, LPCSTR windowName, DWORD style, const RECT &rect, CWnd *parent, UINT id, void *)
{
    const HINSTANCE instance = AfxGetInstanceHandle();
    WNDCLASSA existing = {};
    if (!::GetClassInfoA(instance, kHostClass, &existing)) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = instance;
        wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = kHostClass;
        if (!::RegisterClassA(&wc))
            return FALSE;
    }
    if (!CWnd::CreateEx(0, kHostClass, windowName, style | WS_CHILD | WS_CLIPCHILDREN, rect, parent, id))
        return FALSE;

    // OLE for the control's in-place activation; an apartment of another
    // kind leaves the thread as it was.
    oleStarted_ = SUCCEEDED(::OleInitialize(nullptr));

    IOleObject *object = nullptr;
    if (FAILED(::CoCreateInstance(kClassId, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                                  reinterpret_cast<void **>(&object))) ||
        !object)
        return TRUE;
    site_ = new (std::nothrow) Site(m_hWnd);
    if (!site_) {
        object->Release();
        return TRUE;
    }
    object_ = object;
    object_->SetClientSite(site_);
    RECT client = {};
    ::GetClientRect(m_hWnd, &client);
    if (FAILED(object_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site_, 0, m_hWnd, &client))) {
        releaseControl();
        return TRUE;
    }
    object_->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void **>(&inPlace_));
    if (inPlace_)
        inPlace_->SetObjectRects(&client, &client);
    return TRUE;
}

BOOL CWebBrowser2::Create(DWORD style, const RECT &rect, CWnd *parent, UINT id)
{
    return Create(nullptr, nullptr, style, rect, parent, id, nullptr);
}

HWND CWebBrowser2::controlWindow() const
{
    HWND w = nullptr;
    if (inPlace_ && SUCCEEDED(inPlace_->GetWindow(&w)))
        return w;
    return nullptr;
}

void CWebBrowser2::Navigate(BSTR url, VARIANT *flags, VARIANT *targetFrame, VARIANT *postData, VARIANT *headers)
{
    if (!object_)
        return;
    IDispatch *dispatch = nullptr;
    if (FAILED(object_->QueryInterface(IID_IDispatch, reinterpret_cast<void **>(&dispatch))) || !dispatch)
        return;
    // The optional arguments go by reference, empty when not given; the
    // arguments stand in reverse order.
    VARIANT empty[4];
    VARIANT *given[4] = {headers, postData, targetFrame, flags};
    VARIANTARG args[5];
    for (int i = 0; i < 4; ++i) {
        ::VariantInit(&empty[i]);
        ::VariantInit(&args[i]);
        args[i].vt = VT_VARIANT | VT_BYREF;
        args[i].pvarVal = given[i] ? given[i] : &empty[i];
    }
    ::VariantInit(&args[4]);
    args[4].vt = VT_BSTR;
    args[4].bstrVal = url;
    DISPPARAMS params = {args, nullptr, 5, 0};
    EXCEPINFO error = {};
    UINT wrong = 0;
    if (dispatch->Invoke(kNavigate, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, &error, &wrong) ==
        DISP_E_EXCEPTION) {
        ::SysFreeString(error.bstrSource);
        ::SysFreeString(error.bstrDescription);
        ::SysFreeString(error.bstrHelpFile);
    }
    dispatch->Release();
}

void CWebBrowser2::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    if (inPlace_) {
        RECT client = {0, 0, cx, cy};
        inPlace_->SetObjectRects(&client, &client);
    }
}

void CWebBrowser2::OnDestroy()
{
    releaseControl();
    CWnd::OnDestroy();
}

void CWebBrowser2::releaseControl()
{
    if (inPlace_) {
        inPlace_->InPlaceDeactivate();
        inPlace_->Release();
        inPlace_ = nullptr;
    }
    if (object_) {
        object_->Close(OLECLOSE_NOSAVE);
        object_->SetClientSite(nullptr);
        object_->Release();
        object_ = nullptr;
    }
    if (site_) {
        site_->detach();
        site_->Release();
        site_ = nullptr;
    }
    if (oleStarted_) {
        ::OleUninitialize();
        oleStarted_ = false;
    }
}
