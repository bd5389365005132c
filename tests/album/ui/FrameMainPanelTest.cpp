// The main frame's main panel: its layout by frame mode with the tab choice
// kept, and the start page's buttons that follow the wizard's saved paths
// and the last album.
#include "album/model/LumoroHost.h"
#include "tests/album/ui/FrameTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace FrameTest;

// The checks form one sequence: each setMode call starts from the tab choice left by the steps
// before it, so steps can't be reordered or dropped on their own.
TEST(Frame, MainPanelByModeAndTheTabChoiceSurvives)
{
    TestFrame &f = frame();
    LumoroMainPanel &panel = *f.mainPanel;
    setMode(0);
    EXPECT_TRUE(panel.startButton(1306).IsWindowVisible());
    EXPECT_FALSE(panel.tab(1304).IsWindowVisible());
    EXPECT_FALSE(panel.pageList()->IsWindowVisible());
    EXPECT_FALSE(panel.commandPanel().IsWindowVisible());
    setMode(1);
    EXPECT_FALSE(panel.startButton(1306).IsWindowVisible());
    EXPECT_TRUE(panel.tab(1304).IsWindowVisible());
    EXPECT_EQ(panel.showPageList, 1);
    EXPECT_TRUE(panel.pageList()->IsWindowVisible());
    EXPECT_FALSE(panel.colorPanel().IsWindowVisible());
    // The drawing tab, twice: the second press changes nothing.
    for (int i = 0; i < 2; ++i) {
        // SendMessage returns only once the panel has handled the click, so the checks below need
        // no message pump. The low word carries the button's id, the high word the notification.
        panel.SendMessage(WM_COMMAND, MAKEWPARAM(1304, BN_CLICKED), 0);
        EXPECT_EQ(panel.showPageList, 0);
        EXPECT_TRUE(panel.tab(1304).isSelected());
        EXPECT_FALSE(panel.tab(1305).isSelected());
        EXPECT_FALSE(panel.pageList()->IsWindowVisible());
        EXPECT_TRUE(panel.commandPanel().IsWindowVisible());
        EXPECT_TRUE(panel.optionPanel().IsWindowEnabled());
    }
    // Mode 0 hides the drawing tab's panels; going back to mode 1 must show them again without
    // another click, so showPageList has to stay 0 in between.
    setMode(0);
    EXPECT_FALSE(panel.colorPanel().IsWindowVisible());
    setMode(1);
    EXPECT_TRUE(panel.colorPanel().IsWindowVisible());
    EXPECT_FALSE(panel.pageList()->IsWindowVisible());
    // Print mode shows and hides nothing.
    setMode(2);
    EXPECT_TRUE(panel.colorPanel().IsWindowVisible());
    setMode(1);
    panel.SendMessage(WM_COMMAND, MAKEWPARAM(1305, BN_CLICKED), 0);
    EXPECT_EQ(panel.showPageList, 1);
    EXPECT_TRUE(panel.pageList()->IsWindowVisible());
    EXPECT_FALSE(panel.colorPanel().IsWindowVisible());
    // The help answer follows the mode: 0x103EB here in mode 1 with the page list up, 0x200EC once
    // mode 0 is back.
    EXPECT_EQ(panel.SendMessage(WM_HELPHITTEST), 0x103EB);
    setMode(0);
    EXPECT_EQ(panel.SendMessage(WM_HELPHITTEST), 0x200EC);
}

class RememberingDialogs : public LumoroDialogHost {
public:
    bool rememberedNewAlbumChoices(NewAlbumChoices &out) override
    {
        // The choices are handed out even when stored is false, so a caller has to go by the
        // return value and not by whether the paths are filled.
        out = choices;
        return stored;
    }
    NewAlbumChoices choices;
    bool stored = true;
};

TEST(Frame, PreviousFollowsTheWizardsFiveSavedPaths)
{
    TestFrame &f = frame();
    setMode(0);
    RememberingDialogs dialogs;
    // The host is a local object, so the previous one must go back in before the test ends, or a
    // dangling pointer stays installed. The EXPECT checks don't leave the function on failure, so
    // the last line still runs.
    LumoroDialogHost *previous = LumoroDialogHost::install(&dialogs);
    // These point into the host's own choices, so emptying one changes what the next
    // updateFromBook call is given.
    CString *paths[5] = {&dialogs.choices.coverTexture, &dialogs.choices.innerTemplate, &dialogs.choices.innerTexture,
                         &dialogs.choices.backTexture, &dialogs.choices.spineImage};
    for (CString *p : paths)
        *p = "C:\\Env\\x.qzb";
    f.mainPanel->updateFromBook(nullptr);
    EXPECT_TRUE(f.mainPanel->startButton(1307).IsWindowEnabled());
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // Each round empties one path and then restores it: at i = 2 only innerTexture is empty,
        // which shows that a single gap is enough to disable the button.
        const CString kept = *paths[i];
        paths[i]->Empty();
        f.mainPanel->updateFromBook(nullptr);
        EXPECT_FALSE(f.mainPanel->startButton(1307).IsWindowEnabled());
        *paths[i] = kept;
    }
    // All five paths are filled again here, so only the false return can disable the button.
    dialogs.stored = false;
    f.mainPanel->updateFromBook(nullptr);
    EXPECT_FALSE(f.mainPanel->startButton(1307).IsWindowEnabled());
    LumoroDialogHost::install(previous);
}

TEST(Frame, ReopenFollowsLastAlbumPath)
{
    TestFrame &f = frame();
    setMode(0);
    f.lastAlbumPath.Empty();
    f.mainPanel->updateFromBook(nullptr);
    EXPECT_FALSE(f.mainPanel->startButton(1315).IsWindowEnabled());
    f.lastAlbumPath = "C:\\Albums\\A\\";
    f.mainPanel->updateFromBook(nullptr);
    EXPECT_TRUE(f.mainPanel->startButton(1315).IsWindowEnabled());
}

} // namespace
