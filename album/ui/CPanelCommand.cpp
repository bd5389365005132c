/*
 * Subclasses seven tool buttons and turns their selected state into a tool number, a tool object
 * or a built drawing command. The buttons are the only record of the choice, so the query methods
 * search them afresh on each call. A click first updates the buttons, then hands the current tool
 * to the option panel if one is set, and last notifies the main window.
 */
#include "album/ui/CPanelCommand.h"
#include "album/ui/CPanelOption.h"
#include "album/ui/PanelHelpers_p.h"
#include "album/ui/resource.h"
#include "framework/tools/PinselCommands.h"

BEGIN_MESSAGE_MAP(CPanelCommand, CPanelBase)
ON_CONTROL_RANGE(BN_CLICKED, IDC_TOOL_SELECT, IDC_TOOL_FILLED, onToolButton)
ON_CONTROL_RANGE(BN_DOUBLECLICKED, IDC_TOOL_SELECT, IDC_TOOL_FILLED, onToolButton)
ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BOOL CPanelCommand::OnInitDialog()
{
    CPanelBase::OnInitDialog();
    struct Place {
        UINT id;
        int x, w;
    };
    const Place places[] = {{1006, 1, 25},  {1007, 27, 25},  {1008, 53, 25}, {1009, 125, 25},
                            {1010, 151, 25}, {1011, 177, 25}, {1012, 83, 41}};
    for (const Place &p : places) {
        CToolButton &b = button(p.id);
        b.SubclassDlgItem(p.id, this);
        b.MoveWindow(p.x, 3, p.w, 25);
        b.setBitmapId(static_cast<int>(p.id));
    }
    button(IDC_TOOL_SELECT).setSelected(TRUE);
    button(IDC_TOOL_FILLED).setToggleStyle(TRUE);
    return TRUE;
}

int CPanelCommand::toolKind() const
{
    for (int i = 0; i < 6; ++i) {
        if (!buttons_[i].isSelected())
            continue;
        const int kind = i + 1;
        // The ellipse has index 4 and gives 5, or 8 while the filled toggle is on; select, line
        // and arc keep 1 to 3 either way.
        return kind >= 4 && isFilled() ? kind + 3 : kind;
    }
    return 0;
}

YCmdBase *CPanelCommand::currentTool()
{
    // Same order as buttons_, so the index of the selected button picks its tool.
    YCmdBase *tools[6] = {&select_, &line_, &fan_, &rect_, &oval_, &star_};
    for (int i = 0; i < 6; ++i)
        if (buttons_[i].isSelected())
            return tools[i];
    return nullptr;
}

QZ::Pinsel::Cmd *CPanelCommand::buildTool(const QZ::WRGBColor *colour, float opacity, float width)
{
    uint16_t words[4] = {};
    const uint16_t *c = nullptr;
    if (colour) {
        words[0] = colour->red;
        words[1] = colour->green;
        words[2] = colour->blue;
        words[3] = colour->extra;
        c = words;
    }
    const bool filled = isFilled() != FALSE;
    if (buttons_[0].isSelected())
        return select_.build();
    if (buttons_[1].isSelected())
        return line_.build(c, opacity, width);
    if (buttons_[2].isSelected())
        return fan_.build(c, opacity, width);
    if (buttons_[3].isSelected())
        return rect_.build(filled, c, opacity, width);
    if (buttons_[4].isSelected())
        return oval_.build(filled, c, opacity, width);
    if (buttons_[5].isSelected())
        return star_.build(filled, c, opacity, width);
    return nullptr;
}

void CPanelCommand::onToolButton(UINT id)
{
    if (id >= IDC_TOOL_SELECT && id <= IDC_TOOL_STAR) {
        for (UINT other = IDC_TOOL_SELECT; other <= IDC_TOOL_STAR; ++other)
            button(other).setSelected(other == id);
    } else if (id == IDC_TOOL_FILLED) {
        // Nothing here flips the toggle: the handler reads the state the button itself holds and
        // swaps the three pictures to match.
        const bool filled = isFilled();
        button(IDC_TOOL_RECT).setBitmapId(filled ? IDB_TOOL_RECT_FILLED : IDC_TOOL_RECT);
        button(IDC_TOOL_OVAL).setBitmapId(filled ? IDB_TOOL_OVAL_FILLED : IDC_TOOL_OVAL);
        button(IDC_TOOL_STAR).setBitmapId(filled ? IDB_TOOL_STAR_FILLED : IDC_TOOL_STAR);
    }
    // currentTool() reads the buttons, so this has to follow the selection loop above. The options
    // are laid out before the main window hears of the change.
    if (options_)
        options_->showOptionsFor(currentTool());
    PanelHelpers::sendToMainWindow(ID_TOOL_CHANGED);
}

LRESULT CPanelCommand::OnHelpHitTest(WPARAM, LPARAM lParam)
{
    // The casts to short keep negative coordinates negative: 0xFFFF reads as -1, not 65535.
    const int id = PanelHelpers::controlAt(this, CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))));
    if (id <= 0)
        return 0x20094;
    // The filled pictures have help of their own.
    if (isFilled() && id >= IDC_TOOL_RECT && id <= IDC_TOOL_STAR)
        return 0x103F5 + (id - IDC_TOOL_RECT);
    return 0x10000 + id;
}

void CPanelCommand::OnPaint()
{
    CPaintDC dc(this);
    // OnEraseBkgnd() draws nothing, so the background has to be filled here.
    PanelHelpers::fillFace(this, &dc);
}
