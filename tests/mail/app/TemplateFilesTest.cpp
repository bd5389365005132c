// The template dialog over mail documents the program wrote, read through the
// program's side of the editor (its document-head reader): thumbnails of the
// stored page previews fitted into their boxes, the subjects, and an empty box
// for a damaged file.
#include "mail/app/MailDocumentFile.h"
#include "mail/app/MailEditorHost.h"
#include "mail/editor/CDialogTemplate.h"
#include "mail/editor/FHTextView.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Writes a short document whose page (and so its preview) has the size.
void writeDocument(const std::string &path, const char *subject, int pageWidth, int pageHeight)
{
    FHText doc;
    doc.insertText(0, "本文", nullptr);
    doc.setBackgroundColor(RGB(200, 220, 240));
    FHText::View view(&doc, false);
    // The update stays open while the page size is set and the document saved, and is closed after
    // that.
    view.beginUpdate();
    view.setPageWidth(pageWidth);
    view.setPageHeight(pageHeight);
    ASSERT_TRUE(saveMailDocument(path.c_str(), 1, view, subject, doc, QZ::IntRect(0, 0, pageWidth, pageHeight)));
    view.endUpdate();
}

// Lets a test work inside the modal loop: a timer started in OnInitDialog runs the given steps
// once the dialog is on screen and then cancels it, so DoModal returns by itself.
class LoadedTemplate : public CDialogTemplate {
public:
    LoadedTemplate(QZ::String &f, std::function<void(LoadedTemplate &)> steps)
        : CDialogTemplate(f), steps_(std::move(steps))
    {
    }
    BOOL OnInitDialog() override
    {
        const BOOL result = CDialogTemplate::OnInitDialog();
        SetTimer(79, 10, nullptr);
        return result;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_TIMER && wParam == 79) {
            // Returning without stopping the timer makes it try again 10 ms later, until the
            // window can be painted.
            if (!::IsWindowVisible(m_hWnd))
                return 0;
            // Has to come before the steps: loadAll pumps messages, and a further tick would start
            // them a second time.
            KillTimer(79);
            steps_(*this);
            PostMessage(WM_COMMAND, IDCANCEL);
            return 0;
        }
        return CDialogTemplate::WindowProc(message, wParam, lParam);
    }
    // Paints and pumps until every cell has its thumbnail (or two seconds).
    bool loadAll()
    {
        // 400 rounds with a sleep of 5 ms give the two seconds.
        for (int i = 0; i < 400; ++i) {
            ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            MSG msg;
            while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                ::DispatchMessageA(&msg);
            {
                // Cell states are read under the dialog's mutex, and the block ends before the
                // sleep so that the lock is not held while waiting.
                std::lock_guard<std::mutex> lock(mutex_);
                bool all = true;
                for (Cell *c : cells)
                    all = all && c->state == StateThumbnail;
                if (all)
                    return true;
            }
            ::Sleep(5);
        }
        return false;
    }

private:
    std::function<void(LoadedTemplate &)> steps_;
};

TEST(TemplateFiles, ThumbnailsOfTheStoredPreviews)
{
    QZTest::TempDir dir;
    writeDocument(dir.file("wide.ftx"), "横長", 320, 200);
    writeDocument(dir.file("tall.ftx"), "縦長", 100, 300);
    const std::string whole = QZTest::readFileBytes(dir.file("wide.ftx"));
    // The first 40 bytes of a good file, so the document breaks off early.
    QZTest::writeFileBytes(dir.file("damaged.ftx"), whole.substr(0, 40));
    // The host must be in place before the dialog reads any document, and is taken out again once
    // DoModal has returned.
    MailEditorHost::installForProgram();

    std::string path = dir.path();
    if (path.back() != '\\')
        path += '\\';
    QZ::String folder = path.c_str();
    bool loaded = false;
    struct Seen {
        std::string subject;
        int width, height;
        bool bitmap;
    };
    std::vector<Seen> seen;
    LoadedTemplate dialog(folder, [&](LoadedTemplate &d) {
        loaded = d.loadAll();
        for (CDialogTemplate::Cell *c : d.cells)
            seen.push_back({c->subject.c_str(), c->width, c->height, c->bitmap != nullptr});
    });
    ASSERT_EQ(dialog.DoModal(), IDCANCEL);
    EditorHost::install(nullptr);
    EXPECT_TRUE(loaded);
    ASSERT_EQ(seen.size(), 3u); // damaged, tall, wide
    // The damaged file's cell also reaches the thumbnail state, otherwise loadAll would time out;
    // it just has no bitmap.
    EXPECT_FALSE(seen[0].bitmap);
    EXPECT_EQ(seen[1].subject, "縦長");
    // The height limits the tall page: 300 shrinks to 96, so 100 becomes 32. The width limits the
    // wide one: 320 shrinks to 128, so 200 becomes 80.
    EXPECT_EQ(seen[1].width, 32);
    EXPECT_EQ(seen[1].height, 96);
    EXPECT_TRUE(seen[1].bitmap);
    EXPECT_EQ(seen[2].subject, "横長");
    EXPECT_EQ(seen[2].width, 128);
    EXPECT_EQ(seen[2].height, 80);
    EXPECT_TRUE(seen[2].bitmap);
}

} // namespace
