#pragma once
// The character editor's window tests: the text dialog made modeless over
// one text attribute (IPA Gothic, 20 pixels, red), its messages pumped as
// its modal loop would, with the Windows environment on a clock the test
// sets.
#include "album/dialogs/EditAttrStringDlg.h"
#include "framework/winenv/WGlobalEnv.h"
#include "framework/stroke/AttrString.h"
#include "framework/stroke/Fat.h"
#include "tests/album/ui/PanelTestFrame.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace EditorKit {

// The Windows environment with a clock the test sets.
class ClockEnv : public QZ::WGlobalEnv {
public:
    uint32_t tickCount() override { return tick; }
    uint32_t tick = 5000;
};

// Records where the editor puts the composition window.
class RecordingImm : public CEditTextChipSeam {
public:
    RecordingImm() { previous_ = install(this); }
    ~RecordingImm() override { install(previous_); }
    void setCompositionWindow(HWND, POINT at) override { points.push_back(at); }
    std::vector<POINT> points;

private:
    CEditTextChipSeam *previous_;
};

// The text dialog with the skins' clicks recorded.
class RecordingDialog : public EditAttrStringDlg {
public:
    explicit RecordingDialog(CWnd *parent) : EditAttrStringDlg(parent) {}
    void onSkinClicked(int id) override
    {
        clicks.push_back(id);
        EditAttrStringDlg::onSkinClicked(id);
    }
    std::vector<int> clicks;
};

// The text dialog made modeless over one text attribute, its messages
// pumped as its modal loop would.
class EditorWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        QZTest::mainFrame();
        saved = QZ::QZGlobal::env;
        QZ::QZGlobal::env = &env;
        QZ::FStroke::GlyphCache::instance().clear();
    }
    void TearDown() override
    {
        if (dialog && dialog->m_hWnd)
            dialog->DestroyWindow();
        dialog.reset();
        QZ::FStroke::GlyphCache::instance().clear();
        QZ::QZGlobal::env = saved;
    }
    // The text in IPA Gothic (the one face the prefix maps), 20 pixels, red.
    void open(const char *text, bool multiLine = true)
    {
        attr.runs.deleteAll();
        attr.runs.append(new QZ::FStroke::FatFontName("IPAGothic"));
        attr.runs.append(new QZ::FStroke::FatFontSize(20));
        attr.runs.append(new QZ::FStroke::FatColor(QZ::WRGBColor(0xFFFF, 0, 0, 0xFFFF)));
        if (*text)
            attr.runs.append(new QZ::FStroke::FatString(text));
        list.removeAll();
        list.append(&attr);
        if (extra)
            list.append(extra);
        if (dialog && dialog->m_hWnd)
            dialog->DestroyWindow();
        EditAttrStringDlg::mode = multiLine ? EditAttrStringDlg::kTextTemplate : EditAttrStringDlg::kShapeTemplate;
        dialog.reset(new RecordingDialog(&QZTest::mainFrame()));
        dialog->list = &list;
        dialog->useMode(multiLine);
        ASSERT_TRUE(dialog->Create(EditAttrStringDlg::mode, &QZTest::mainFrame()));
        dialog->ShowWindow(SW_SHOW);
        pump();
    }
    // Every pending message through the thread's filters (the target window
    // and its parents) first, as the modal loop does.
    void pump()
    {
        for (int round = 0; round < 3; ++round) {
            MSG m;
            while (::PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
                if (AfxGetApp()->PreTranslateMessage(&m))
                    continue;
                ::TranslateMessage(&m);
                ::DispatchMessageA(&m);
            }
            ::Sleep(10);
        }
    }
    CEditTextChip &editor() { return dialog->editor; }
    // A selection set directly is shown by the next paint.
    void select(int anchor, int caret)
    {
        editor().setSelection(anchor, caret, true, true);
        CClientDC dc(&editor());
        editor().paintText(&dc);
    }
    void post(UINT message, WPARAM w, LPARAM l = 1) { ::PostMessageA(editor().m_hWnd, message, w, l); }
    void chars(const char *bytes)
    {
        for (const char *p = bytes; *p; ++p)
            post(WM_CHAR, static_cast<unsigned char>(*p));
        pump();
    }
    std::vector<int> codes()
    {
        std::vector<int> out;
        for (int i = 0; i + 1 < editor().text.count; ++i)
            out.push_back(editor().text[i].code);
        return out;
    }
    COLORREF pixel(int x, int y)
    {
        HDC dc = ::GetDC(editor().m_hWnd);
        const COLORREF c = ::GetPixel(dc, x, y);
        ::ReleaseDC(editor().m_hWnd, dc);
        return c;
    }
    // How many pixels of the editor's client area have each colour.
    std::map<COLORREF, int> colours()
    {
        RECT r;
        ::GetClientRect(editor().m_hWnd, &r);
        HDC dc = ::GetDC(editor().m_hWnd);
        std::map<COLORREF, int> out;
        for (int y = 0; y < r.bottom; ++y)
            for (int x = 0; x < r.right; ++x)
                ++out[::GetPixel(dc, x, y) & 0xFFFFFF];
        ::ReleaseDC(editor().m_hWnd, dc);
        return out;
    }
    // The skin's centre, in the dialog's client coordinates.
    POINT skinCentre(int index)
    {
        const RECT r = dialog->skins[index]->rectangle();
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    void mouse(UINT message, POINT p) { dialog->SendMessage(message, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MAKELPARAM(p.x, p.y)); }

    ClockEnv env;
    QZ::QZGlobal::Env *saved = nullptr;
    QZ::FStroke::AttrString attr;
    QZ::Array<QZ::FStroke::Base *> list;
    QZ::FStroke::AttrString *extra = nullptr; // a second text, when set
    std::unique_ptr<RecordingDialog> dialog;
};

} // namespace EditorKit
