#pragma once
// The drawing-tool panel (template 148): select, line, arc, rectangle,
// ellipse and star, and the "filled" toggle. It keeps one tool object per
// drawing button and tells the main window (32826) after every choice.
#include "album/dialogs/CPanelBase.h"
#include "album/dialogs/CToolButton.h"
#include "framework/core/colour/FColor.h"
#include "framework/tools/PinselCommands.h"
#include "framework/tools/YCmdBase.h"

class CPanelOption;

class CPanelCommand : public CPanelBase {
public:
    static constexpr UINT IDD = 148;
    CPanelCommand() : CPanelBase(IDD) {}

    BOOL OnInitDialog() override;

    // 1-6 the selected drawing button; 7-9 the rectangle, ellipse and star
    // while the filled toggle is selected; 0 with none selected.
    int toolKind() const;
    YCmdBase *currentTool();
    // The drawing command of the selected button, built by its tool with the
    // colour (none: opaque black), the opacity (0 to 65535) and the line
    // width; the rectangle, ellipse and star also take the filled toggle.
    // None with no button selected. The tool owns the command and reuses
    // it on the next build. Allocation failures pass to the caller.
    QZ::Pinsel::Cmd *buildTool(const QZ::WRGBColor *colour, float opacity, float width);
    BOOL isFilled() const { return buttons_[6].isSelected(); }
    // The panel whose options follow the chosen tool (none allowed).
    void setOptionPanel(CPanelOption *panel) { options_ = panel; }
    CToolButton &button(UINT id) { return buttons_[id - 1006]; }

    void onToolButton(UINT id);
    LRESULT OnHelpHitTest(WPARAM, LPARAM lParam);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC *) { return TRUE; }

private:
    CToolButton buttons_[7]; // 1006-1012
    YCmdSelect select_;
    YCmdPathLine line_;
    YCmdPathFan fan_;
    YCmdPathRect rect_;
    YCmdPathOval oval_;
    YCmdPathStar star_;
    CPanelOption *options_ = nullptr;
    DECLARE_MESSAGE_MAP()
};
