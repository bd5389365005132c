/*
 * Replaces the browser control within the test process by registering a class object under the
 * control's own class id. While a Registration lives, creating the control reaches the factory,
 * which hands out a FakeBrowser. The container then drives it through the usual OLE steps: client
 * site, in-place activation, rectangles, Navigate, deactivation and close. What happens is written
 * to one shared record, which each new Registration resets, so a test reads the record before it
 * starts another.
 */
#pragma once
// A stand-in for the system's WebBrowser control in a test process: a class
// object registered for the control's class id, so that a CWebBrowser2
// creates this fake. It in-place activates as a child window of the site's
// window, follows SetObjectRects, and records the Navigate call (dispatch
// id 104) and what the container did with it.
#include "mail/editor/CWebBrowser2.h"

#include <ole2.h>

#include <atomic>
#include <new>
#include <string>
#include <vector>

namespace FakeWebBrowser {

// What the fake control saw.
struct Record {
    // Set after the Registration is made, since its constructor resets the record.
    bool refuse = false; // the class object makes no control
    int created = 0;
    // Goes up and down with the objects, so zero at the end shows that the container released all
    // its references.
    std::atomic<int> live{0};
    int navigations = 0;
    std::wstring url;
    std::vector<VARTYPE> argTypes;     // as passed, in reverse order
    // Has one entry per argument, parallel to argTypes, with VT_ILLEGAL where the argument is not
    // a reference to a variant.
    std::vector<VARTYPE> pointedTypes; // what by-reference variants point at
    bool activated = false, deactivated = false, closed = false;
    // Atomic so that a thread other than the window's can watch for it; null before activation and
    // after deactivation.
    std::atomic<HWND> window{nullptr};
    HWND parent = nullptr;
    RECT lastRects = {};
};
// Inline gives one record to the whole program, even when several test files include this header.
inline Record record;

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
        // Each base has its own address within the object, hence the casts. IUnknown is answered
        // through IOleObject every time, as COM compares identities by that pointer.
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
        // The pointer handed out is a reference the caller must release.
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // The count is copied first, because the member is gone after the delete.
        const ULONG n = --refs_;
        if (n == 0)
            delete this;
        return n;
    }

    // IOleObject
    HRESULT STDMETHODCALLTYPE SetClientSite(IOleClientSite *site) override
    {
        // The new site gains its reference before the old one loses its own, so setting the same
        // site again cannot destroy it in between. Null just lets go of the current site.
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
        // The caller receives its own reference, or null while no site is set.
        if (site_)
            site_->AddRef();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Close(DWORD) override
    {
        // Just noted: the site and the window are given up by SetClientSite and InPlaceDeactivate,
        // not here.
        record.closed = true;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetMoniker(DWORD, IMoniker *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE InitFromData(IDataObject *, BOOL, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetClipboardData(DWORD, IDataObject **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DoVerb(LONG verb, LPMSG, IOleClientSite *site, LONG, HWND parent, LPCRECT) override
    {
        // In-place activation is the one verb supported, and it needs a site to ask for the
        // window.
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
        // The structure's size has to be filled in before it is passed to GetWindowContext.
        info.cb = sizeof info;
        // The order is that of a real activation, and the first failure ends it.
        // CanInPlaceActivate is compared with S_OK because S_FALSE, its way of refusing, would
        // count as success.
        const bool ok = inPlace->CanInPlaceActivate() == S_OK && SUCCEEDED(inPlace->OnInPlaceActivate()) &&
                        SUCCEEDED(inPlace->GetWindow(&siteWindow)) &&
                        SUCCEEDED(inPlace->GetWindowContext(&frame, &document, &position, &clip, &info));
        // Frame and document window come with a reference each, so they are released whether or
        // not the activation succeeded.
        if (frame) {
            HWND frameWindow = nullptr;
            frame->GetWindow(&frameWindow);
            frame->Release();
        }
        if (document)
            document->Release();
        // The site must name the same window that was passed as the parent; otherwise no child
        // window is made and the verb fails.
        if (ok && siteWindow == parent) {
            record.parent = parent;
            record.window = ::CreateWindowExA(0, "STATIC", "fake browser", WS_CHILD | WS_VISIBLE | SS_BLACKFRAME,
                                              position.left, position.top, position.right - position.left,
                                              position.bottom - position.top, parent, nullptr, nullptr, nullptr);
            record.activated = record.window != nullptr;
        }
        // The reference obtained above is kept for the later notice to the site, and
        // InPlaceDeactivate releases it.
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
        // A failure tells the container that the control has no window at present.
        return *w ? S_OK : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE InPlaceDeactivate() override
    {
        record.deactivated = true;
        // The exchange empties the field before the window is destroyed, so a second call finds
        // nothing left to destroy.
        if (HWND w = record.window.exchange(nullptr))
            ::DestroyWindow(w);
        // The site is told after the window has gone, and just once, since the pointer is cleared.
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
        // Recorded even without a window. The clipping rectangle is not looked at.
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
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR *, UINT, LCID, DISPID *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS *params, VARIANT *, EXCEPINFO *,
                                     UINT *) override
    {
        // Any other id, or a property access to 104, is answered as an unknown member and leaves
        // the record unchanged.
        if (id != 104 || !(flags & DISPATCH_METHOD) || !params)
            return DISP_E_MEMBERNOTFOUND;
        ++record.navigations;
        // The lists describe the latest call alone, while the counter covers all of them.
        record.argTypes.clear();
        record.pointedTypes.clear();
        for (UINT i = 0; i < params->cArgs; ++i) {
            const VARIANTARG &a = params->rgvarg[i];
            record.argTypes.push_back(a.vt);
            record.pointedTypes.push_back(
                a.vt == (VT_VARIANT | VT_BYREF) && a.pvarVal ? a.pvarVal->vt : static_cast<VARTYPE>(VT_ILLEGAL));
        }
        // Arguments arrive last first, so of five the address is at index 4. With another count or
        // type, url keeps its former value.
        if (params->cArgs == 5 && params->rgvarg[4].vt == VT_BSTR && params->rgvarg[4].bstrVal)
            record.url = params->rgvarg[4].bstrVal;
        return S_OK;
    }

private:
    // Starts with the creator's reference, which CreateInstance gives back.
    ULONG refs_ = 1;
    IOleClientSite *site_ = nullptr;
    // Holds a reference from activation to deactivation.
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
    // The factory is a static object and is never deleted by its count, so fixed numbers will do.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown *outer, REFIID iid, void **out) override
    {
        if (outer)
            return CLASS_E_NOAGGREGATION;
        // Reports the class as unregistered, which lets a test see how the container copes without
        // the control.
        if (record.refuse) {
            *out = nullptr;
            return REGDB_E_CLASSNOTREG;
        }
        FakeBrowser *b = new FakeBrowser;
        // Success raises the count to 2 and the release leaves the caller's 1. If the interface is
        // unknown, the release brings it to 0 and the object deletes itself.
        const HRESULT hr = b->QueryInterface(iid, out);
        b->Release();
        return hr;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
};
inline Factory factory;

// The fake stands for the control while this lives (OLE started with it).
class Registration {
public:
    // OLE has to be started on this thread before a class object can be registered.
    Registration()
    {
        ::OleInitialize(nullptr);
        // The record is destroyed and built again in place, because its atomic members rule out a
        // plain assignment.
        record.~Record();
        new (&record) Record;
        // Multiple use lets the one factory serve any number of creations until it is revoked.
        registered_ = SUCCEEDED(::CoRegisterClassObject(CWebBrowser2::kClassId, &factory, CLSCTX_INPROC_SERVER,
                                                        REGCLS_MULTIPLEUSE, &cookie_));
    }
    ~Registration()
    {
        // The cookie means something only after a successful registration, and it must be revoked
        // while OLE is still running.
        if (registered_)
            ::CoRevokeClassObject(cookie_);
        ::OleUninitialize();
    }
    // Lets a test check that the fake is really in place before it creates a control.
    bool registered() const { return registered_; }

private:
    DWORD cookie_ = 0;
    bool registered_ = false;
};

} // namespace FakeWebBrowser
