/*
 * Places the print panel's controls, fills them from the stored print settings, and turns each
 * change into a load, modify, store and notify sequence. Handlers read the whole Settings record,
 * alter their own part, write it back, and then send a command to the main frame. The application
 * object and the printer are reached through virtual functions, so a subclass can replace them.
 * One busy flag joins it all: it is set while Create or a handler runs, and a control notification
 * arriving in that time returns without effect.
 */
#include "album/ui/LumoroPrintPanel.h"

#include "album/dialogs/CDlgPrintAdjust.h"
#include "album/model/CLumoroApp.h"
#include "album/model/FPrinterInfo.h"
#include "album/ui/CLumoroMainFrame.h"

#include <cmath>

BEGIN_MESSAGE_MAP(LumoroPrintPanel, CDialogBar)
ON_CBN_SELCHANGE(LumoroPrintPanel::kPaper, OnPaperSelChange)
ON_BN_CLICKED(LumoroPrintPanel::kPouchBinding, OnPouchBinding)
ON_BN_CLICKED(LumoroPrintPanel::kSpread, OnSpread)
ON_BN_CLICKED(LumoroPrintPanel::kFit, OnFit)
ON_BN_CLICKED(LumoroPrintPanel::kScaleMode, OnScaleMode)
ON_EN_CHANGE(LumoroPrintPanel::kPercent, OnPercentChange)
ON_EN_KILLFOCUS(LumoroPrintPanel::kPercent, OnPercentKillFocus)
ON_BN_CLICKED(LumoroPrintPanel::kTexture, OnTexture)
ON_BN_CLICKED(LumoroPrintPanel::kBinding, OnBinding)
ON_BN_CLICKED(LumoroPrintPanel::kPrint, OnPrint)
ON_BN_CLICKED(LumoroPrintPanel::kPrintAdjust, OnPrintAdjust)
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_WM_CTLCOLOR()
ON_UPDATE_COMMAND_UI(LumoroPrintPanel::IDD, OnUpdatePanel)
END_MESSAGE_MAP()

namespace {

// Sets the flag for the scope; a scope entered while it is set does nothing.
class Busy {
public:
    // Reads the old flag before setting it. The outermost scope finds false, so it is active and
    // clears the flag at its end; a nested scope finds true, is inactive, and must leave the flag
    // set for the outer one.
    explicit Busy(bool &flag) : flag(flag), entered(!flag) { flag = true; }
    ~Busy()
    {
        if (entered)
            flag = false;
    }
    Busy(const Busy &) = delete;
    Busy &operator=(const Busy &) = delete;
    bool active() const { return entered; }

private:
    bool &flag;
    bool entered;
};

// Position and size of one control, in client pixels of the bar.
struct Place {
    UINT id;
    int x, y, w, h;
};

const Place kPlaces[] = {
    {LumoroPrintPanel::kPaper, 22, 40, 181, 20},        {LumoroPrintPanel::kPouchBinding, 22, 114, 58, 15},
    {LumoroPrintPanel::kSpread, 22, 135, 61, 15},       {LumoroPrintPanel::kFit, 22, 201, 53, 15},
    {LumoroPrintPanel::kScaleMode, 22, 225, 75, 15},    {LumoroPrintPanel::kPercent, 101, 220, 60, 21},
    {LumoroPrintPanel::kPercentUnit, 169, 226, 14, 12}, {LumoroPrintPanel::kTexture, 22, 297, 120, 15},
    {LumoroPrintPanel::kBinding, 22, 322, 79, 15},      {LumoroPrintPanel::kPrintAdjust, 18, 371, 191, 26},
    {LumoroPrintPanel::kPrint, 18, 404, 191, 26},
};

// The group frames: title cap, top and bottom (the middle strip 297 and the
// bottom cap 298 are shared).
struct Group {
    UINT cap;
    int top, bottom;
};
// These bounds must agree with kPlaces, as nothing computes one from the other: the paper list at
// y 40 to 60 lies within 10 to 73, and the two push buttons from y 371 stand below the last frame,
// which ends at 351.
const Group kGroups[] = {{310, 10, 73}, {311, 83, 163}, {312, 173, 256}, {296, 266, 351}};

} // namespace

BOOL LumoroPrintPanel::Create(CWnd *parent, UINT style, UINT id)
{
    // Set by hand because writing the percentage further down raises EN_CHANGE at once;
    // OnPercentChange would otherwise store settings and notify the frame in the middle of the
    // set-up.
    busy = true;
    if (!CDialogBar::Create(parent, IDD, style, id)) {
        // A failed creation must clear the flag too, or each guarded handler would stay blocked.
        busy = false;
        return FALSE;
    }
    CFont &font = lumoroFont();
    for (const Place &p : kPlaces) {
        CWnd *control = GetDlgItem(static_cast<int>(p.id));
        if (!control)
            continue;
        control->MoveWindow(p.x, p.y, p.w, p.h, FALSE);
        // The two push buttons keep their font, since they are given bitmaps below.
        if (p.id != kPrint && p.id != kPrintAdjust && font.m_hObject)
            control->SetFont(&font, FALSE);
    }
    printButton.SubclassDlgItem(kPrint, this);
    printButton.setBitmapId(static_cast<int>(kPrint));
    adjustButton.SubclassDlgItem(kPrintAdjust, this);
    adjustButton.setBitmapId(static_cast<int>(kPrintAdjust));
    // The printer record's papers; the list is enabled only when the driver
    // gave them. Selecting the record's paper here changes no setting.
    paperList.SubclassDlgItem(kPaper, this);
    FPrinterInfo *printer = printerInfo();
    // Can be true only when there is a printer, so the paper selection below uses the pointer
    // without testing it again.
    const bool filled = printer && paperList.fillPapers(printer->deviceName(), printer->portName());
    paperList.EnableWindow(filled);
    if (filled && !paperList.selectPaperId(printer->getPaperId()))
        paperList.SetCurSel(0);

    const Settings s = loadSettings();
    check(kPouchBinding, s.pouchBinding);
    check(kSpread, !s.pouchBinding);
    check(kFit, s.fit);
    check(kScaleMode, !s.fit);
    // The percentage can be edited only while sizing by scale is chosen.
    if (CWnd *edit = GetDlgItem(kPercent))
        edit->EnableWindow(!s.fit);
    check(kTexture, s.texture);
    check(kBinding, s.binding);
    // Held in the member as well as the edit, so that OnScaleMode can use it after a time in fit
    // mode.
    percentage = percentageOfScale(s.scale);
    SetDlgItemInt(kPercent, static_cast<UINT>(percentage), TRUE);
    EnableToolTips(TRUE);
    busy = false;
    return TRUE;
}

// The height is simply larger than a frame can offer; the frame's layout cuts it to the space
// available.
CSize LumoroPrintPanel::CalcFixedLayout(BOOL, BOOL) { return CSize(227, 32767); }

bool LumoroPrintPanel::isSpreadSelected() const { return !checked(kPouchBinding); }

// The scale applies to lengths and the percentage to area, so 0.5 gives 25. Rounding matters on
// the way back from a stored float: 50 percent is kept as about 0.7071068, whose square lies just
// under 0.5, and truncating would show 49.
int LumoroPrintPanel::percentageOfScale(float scale)
{
    return static_cast<int>(std::lround(100.0 * static_cast<double>(scale) * static_cast<double>(scale)));
}

// An empty edit arrives here as not a number and so becomes 1.
int LumoroPrintPanel::clampPercentage(bool isNumber, int value)
{
    if (!isNumber || value < 1)
        return 1;
    return value > 200 ? 200 : value;
}

// Without a window the answer is false, which makes isSpreadSelected return true.
bool LumoroPrintPanel::checked(UINT id) const
{
    return m_hWnd && ::IsDlgButtonChecked(m_hWnd, static_cast<int>(id)) == BST_CHECKED;
}

void LumoroPrintPanel::check(UINT id, bool on)
{
    ::CheckDlgButton(m_hWnd, static_cast<int>(id), on ? BST_CHECKED : BST_UNCHECKED);
}

// With no application object the defaults of Settings stand.
LumoroPrintPanel::Settings LumoroPrintPanel::loadSettings()
{
    Settings s;
    if (CLumoroApp *app = CLumoroApp::get()) {
        s.pouchBinding = app->isPouchBinding();
        s.fit = app->isPrintFit();
        s.scale = app->getPrintScale();
        s.texture = app->isPrintTexture();
        s.binding = app->isPrintBinding();
    }
    return s;
}

// Writes all five values, so a caller must start from loadSettings or it would reset the ones it
// did not mean to change.
void LumoroPrintPanel::storeSettings(const Settings &s)
{
    if (CLumoroApp *app = CLumoroApp::get()) {
        app->setPouchBinding(s.pouchBinding);
        app->setPrintFit(s.fit);
        app->setPrintScale(s.scale);
        app->setPrintTexture(s.texture);
        app->setPrintBinding(s.binding);
    }
}

// SendMessage returns only after the frame has handled the command, so the new settings must be
// stored before this call. The caller's busy flag also stays set meanwhile.
void LumoroPrintPanel::notifyFrame(UINT command)
{
    CWnd *main = AfxGetMainWnd();
    if (main && main->m_hWnd && main->IsKindOf(RUNTIME_CLASS(CLumoroMainFrame)))
        main->SendMessage(WM_COMMAND, command, 0);
}

FPrinterInfo *LumoroPrintPanel::printerInfo()
{
    CLumoroApp *app = CLumoroApp::get();
    return app ? app->getPrinterInfo() : nullptr;
}

void LumoroPrintPanel::storePaperSize(float width, float height)
{
    if (CLumoroApp *app = CLumoroApp::get())
        app->setPaperSize(width, height);
}

void LumoroPrintPanel::OnPaperSelChange()
{
    Busy guard(busy);
    if (!guard.active())
        return;
    if (FPrinterInfo *printer = printerInfo()) {
        printer->setPaperId(paperList.getSelectedPaperId());
        // Hundredths of a millimetre; a size that cannot be read leaves the
        // previous one.
        int width = 0, height = 0;
        // The size is asked for after the new paper id is set. A width of 21000 is stored as 210
        // millimetres.
        if (printer->getPaperSize(width, height))
            storePaperSize(static_cast<float>(width) * 0.01f, static_cast<float>(height) * 0.01f);
        printer->selectAsAppPrinter(this);
    }
    // Sent even without a printer.
    notifyFrame(kPaperChanged);
}

void LumoroPrintPanel::OnPouchBinding()
{
    Busy guard(busy);
    if (!guard.active())
        return;
    // Both buttons are set explicitly, so the pair stays exclusive whatever style the template
    // gives them.
    check(kPouchBinding, true);
    check(kSpread, false);
    Settings s = loadSettings();
    s.pouchBinding = true;
    storeSettings(s);
    notifyFrame(kLayoutChanged);
}

void LumoroPrintPanel::OnSpread()
{
    Busy guard(busy);
    if (!guard.active())
        return;
    check(kSpread, true);
    check(kPouchBinding, false);
    Settings s = loadSettings();
    s.pouchBinding = false;
    storeSettings(s);
    notifyFrame(kLayoutChanged);
}

void LumoroPrintPanel::OnFit()
{
    Busy guard(busy);
    if (!guard.active())
        return;
    check(kFit, true);
    check(kScaleMode, false);
    if (CWnd *edit = GetDlgItem(kPercent))
        edit->EnableWindow(FALSE);
    // The scale is left as it was; only the fit flag changes, so returning to scale mode brings
    // back the earlier percentage.
    Settings s = loadSettings();
    s.fit = true;
    storeSettings(s);
    notifyFrame(kPaperChanged);
}

void LumoroPrintPanel::OnScaleMode()
{
    Busy guard(busy);
    if (!guard.active())
        return;
    check(kScaleMode, true);
    check(kFit, false);
    if (CWnd *edit = GetDlgItem(kPercent))
        edit->EnableWindow(TRUE);
    Settings s = loadSettings();
    s.fit = false;
    // The inverse of percentageOfScale: 50 percent gives the square root of 0.5, about 0.707.
    s.scale = std::sqrt(static_cast<float>(percentage) * 0.01f);
    storeSettings(s);
    notifyFrame(kPaperChanged);
}

// Runs on each edit of the text and stores the clamped value without rewriting what the user is
// typing. Entering 250 stores 2, then 25, then 200, while the edit still reads 250 until it loses
// the focus.
void LumoroPrintPanel::OnPercentChange()
{
    Busy guard(busy);
    if (!guard.active())
        return;
    BOOL isNumber = FALSE;
    // Read as signed, so -5 counts as a number and is then raised to 1.
    const int value = static_cast<int>(::GetDlgItemInt(m_hWnd, kPercent, &isNumber, TRUE));
    percentage = clampPercentage(isNumber != FALSE, value);
    Settings s = loadSettings();
    s.scale = std::sqrt(static_cast<float>(percentage) * 0.01f);
    storeSettings(s);
    notifyFrame(kPaperChanged);
}

void LumoroPrintPanel::OnPercentKillFocus()
{
    Busy guard(busy);
    if (!guard.active())
        return;
    // Shows the value really in use. Writing it raises EN_CHANGE again, which the busy flag makes
    // harmless.
    SetDlgItemInt(kPercent, static_cast<UINT>(percentage), TRUE);
}

void LumoroPrintPanel::OnTexture()
{
    Busy guard(busy);
    if (!guard.active())
        return;
    Settings s = loadSettings();
    // Takes the state the box shows instead of inverting the stored one, so the two cannot drift
    // apart.
    s.texture = checked(kTexture);
    storeSettings(s);
    notifyFrame(kLayoutChanged);
}

void LumoroPrintPanel::OnBinding()
{
    Busy guard(busy);
    if (!guard.active())
        return;
    Settings s = loadSettings();
    s.binding = checked(kBinding);
    storeSettings(s);
    notifyFrame(kLayoutChanged);
}

// Sends directly and not through notifyFrame, so an override of that function does not see this
// command.
void LumoroPrintPanel::OnPrint()
{
    Busy guard(busy);
    if (!guard.active())
        return;
    CWnd *main = AfxGetMainWnd();
    if (main && main->m_hWnd && main->IsKindOf(RUNTIME_CLASS(CLumoroMainFrame)))
        main->SendMessage(WM_COMMAND, 58116, 0);
}

// Static, hence without the busy guard; OnPrintAdjust holds its own around the call. The dialog
// works on copies, so leaving it other than by OK changes nothing.
void LumoroPrintPanel::runPrintAdjust(CWnd *owner)
{
    CLumoroApp *app = CLumoroApp::get();
    if (!app)
        return;
    CDlgPrintAdjust dialog(owner);
    app->getPrintAdjust(dialog.m_offsetX, dialog.m_offsetY, dialog.m_scaleX, dialog.m_scaleY);
    if (dialog.DoModal() == IDOK)
        app->setPrintAdjust(dialog.m_offsetX, dialog.m_offsetY, dialog.m_scaleX, dialog.m_scaleY);
}

// The preview does not show the adjust: nothing to redraw.
void LumoroPrintPanel::OnPrintAdjust()
{
    Busy guard(busy);
    if (!guard.active())
        return;
    runPrintAdjust(this);
}

BOOL LumoroPrintPanel::OnEraseBkgnd(CDC *dc)
{
    CRect r;
    GetClientRect(&r);
    // The fill has to come first, as the group frames are drawn over it.
    dc->FillSolidRect(&r, RGB(236, 233, 216));
    for (const Group &g : kGroups)
        drawBarBackground(dc, g.cap, 297, 298, 10, g.top, g.bottom);
    return TRUE;
}

// Nothing is drawn here; the paint's begin erases the background where it
// is due (a plain validation skipped that, and the panel kept whatever was
// on the screen before it).
void LumoroPrintPanel::OnPaint() { CPaintDC dc(this); }

// Static controls draw their text transparently over a white brush. The brush returned belongs to
// the application or is a stock object, so nobody here deletes it. Other kinds keep the default
// colours.
HBRUSH LumoroPrintPanel::OnCtlColor(CDC *dc, CWnd *, UINT kind)
{
    if (kind == CTLCOLOR_STATIC) {
        dc->SetBkMode(TRANSPARENT);
        CLumoroApp *app = CLumoroApp::get();
        return app && app->whiteBrush ? app->whiteBrush : static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
    }
    return reinterpret_cast<HBRUSH>(Default());
}
