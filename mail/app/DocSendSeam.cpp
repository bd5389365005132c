/*
 * Runs a mail send for a document window and answers the send road's questions with modal dialogs
 * and message boxes. runDocumentSend builds the dial-up binding, the document view, the layout
 * pause and the seam as locals, then hands them to runSendRoad, which calls back into the seam.
 * When the road returns, those locals are destroyed in reverse order.
 */
#include "mail/app/DocSendSeam.h"

#include "mail/app/FHTextSendDocument.h"
#include "mail/app/MailSettings.h"
#include "mail/app/SendDialogs.h"

// Returns false with name unchanged when the listing reports no entries or leaves the array empty.
bool RasDialUp::firstEntry(QZ::String &name)
{
    CStringArray names;
    if (ras_.listEntries(names) <= 0 || names.GetSize() == 0)
        return false;
    name = QZ::String(static_cast<LPCSTR>(names.GetAt(0)));
    return true;
}

DocSendSeam::DocSendSeam(CDocWnd &window, RasBinding &ras) : window_(window), dialUp_(ras) {}

DocSendSeam::~DocSendSeam() = default;

void DocSendSeam::showStop(const char *text) { AfxMessageBox(text, MB_OK); }

bool DocSendSeam::askYesNo(const char *text) { return AfxMessageBox(text, MB_YESNO) == IDYES; }

// A repeated setBusy(true) keeps the existing guard, so one setBusy(false) ends it; destroying the
// seam ends it too.
void DocSendSeam::setBusy(bool busy)
{
    if (busy && !busy_)
        busy_.reset(new CDocWnd::DisableEvent(&window_));
    else if (!busy)
        busy_.reset();
}

bool DocSendSeam::confirmSendTime(const SendRequest &request, int estimatedBytes)
{
    CDialogSendTime dialog(request, estimatedBytes, &window_);
    return dialog.DoModal() == IDOK;
}

bool DocSendSeam::confirmDateSpecified()
{
    CDialogSendSure dialog(&window_);
    return dialog.DoModal() == IDOK;
}

void DocSendSeam::showProgress(SendJob &job, const std::function<bool()> &workerRunning)
{
    CDialogSendProgress dialog(workerRunning, job, &window_);
    dialog.DoModal();
}

void DocSendSeam::showResult(const char *text, bool failed)
{
    if (failed)
        AfxMessageBox(text, MB_OK);
    else
        window_.MessageBox(text, "送信完了", MB_OK);
}

DocSendParts &docSendParts()
{
    static DocSendParts parts;
    return parts;
}

void runDocumentSend(CDocWnd &window, const std::tm *reservation)
{
    if (!window.document)
        return;
    const DocSendParts &parts = docSendParts();
    std::unique_ptr<RasBinding> ras(parts.rasLayer ? new RasBinding(*parts.rasLayer) : new RasBinding);
    FHTextSendDocument document(*window.document);
    // The worker sets the merge fields and exports the document while the
    // progress dialog runs: the view's layout thread stays off it until
    // the send is over.
    CDocWnd::LayoutPause pause(&window);
    // Declared after ras because its dialUp_ holds a reference to *ras and must be gone before the
    // binding is deleted.
    DocSendSeam seam(window, *ras);
    runSendRoad(window.sendRequest, reservation, document, seam, mailSettings, parts.prepareJob);
}
