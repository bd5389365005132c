#pragma once
// The print mode's side panel (template 206): paper, layout, sizing and the
// texture and binding options, stored in the application's print settings
// as they change; the main frame is told with 32837 (layout, texture,
// binding) or 32838 (paper, fit, percentage) so that the preview follows.
#include "album/dialogs/CToolButton.h"
#include "album/ui/FPrintPaperComboBox.h"
#include "platform/mfc/win32/AfxWin.h"

class FPrinterInfo;

class LumoroPrintPanel : public CDialogBar {
public:
    static constexpr UINT IDD = 206;
    static constexpr UINT kBarId = 32836;
    static constexpr UINT kBarStyle = 0x1438;
    enum : UINT {
        kPaper = 1151,
        kPouchBinding = 1152,
        kSpread = 1153,
        kFit = 1154,
        kScaleMode = 1155,
        kPercent = 1156,
        kPercentUnit = 1157,
        kTexture = 1158,
        kBinding = 1161,
        kPrint = 1303,
        kPrintAdjust = 1319,
    };
    static constexpr UINT kLayoutChanged = 32837;
    static constexpr UINT kPaperChanged = 32838;

    // The print settings the panel shows and changes.
    struct Settings {
        bool pouchBinding = false;
        bool fit = true;
        float scale = 1.0f;
        bool texture = true;
        bool binding = true;
    };

    // The bar with its controls placed and set from the settings; no
    // handler runs while it is made.
    BOOL Create(CWnd *parent, UINT style, UINT id);
    CSize CalcFixedLayout(BOOL stretch, BOOL horizontal) override;
    // True when pouch binding (1152) is not checked.
    bool isSpreadSelected() const;
    // The percentage that gives the scale: 100 x scale^2, rounded.
    static int percentageOfScale(float scale);
    // The edit's value as a percentage: not a number or below 1 gives 1,
    // above 200 gives 200.
    static int clampPercentage(bool isNumber, int value);

    // The print-adjust dialog over the application's four values, stored
    // back on OK (the panel's 1319 and the preview's 1144).
    static void runPrintAdjust(CWnd *owner);

    FPrintPaperComboBox &papers() { return paperList; }

    int percentage = 100;

protected:
    // The application's print settings (tests give their own).
    virtual Settings loadSettings();
    virtual void storeSettings(const Settings &settings);
    // 32837 or 32838 to the main window, when it is the main frame.
    virtual void notifyFrame(UINT command);
    // The printer whose papers the list shows and whose paper it sets.
    virtual FPrinterInfo *printerInfo();
    // The chosen paper's size (millimetres) into the application's setting.
    virtual void storePaperSize(float width, float height);

    void OnPaperSelChange();
    void OnPouchBinding();
    void OnSpread();
    void OnFit();
    void OnScaleMode();
    void OnPercentChange();
    void OnPercentKillFocus();
    void OnTexture();
    void OnBinding();
    void OnPrint();
    void OnPrintAdjust();
    BOOL OnEraseBkgnd(CDC *dc);
    void OnPaint();
    HBRUSH OnCtlColor(CDC *dc, CWnd *wnd, UINT kind);
    void OnUpdatePanel(CCmdUI *) {}

private:
    bool checked(UINT id) const;
    void check(UINT id, bool on);

    FPrintPaperComboBox paperList;
    CToolButton printButton, adjustButton;
    bool busy = false; // set while a handler or Create runs
    DECLARE_MESSAGE_MAP()
};
