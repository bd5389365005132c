#pragma once
// The document window's side of a send on Windows: the send dialogs over
// the send road, its message boxes and busy guard, and the dial-up binding.
#include "mail/app/CDocWnd.h"
#include "mail/app/RasBinding.h"
#include "mail/app/SendRoad.h"

#include <ctime>
#include <functional>
#include <memory>

// The dial-up binding as the send road uses it.
class RasDialUp : public SendDialUp {
public:
    explicit RasDialUp(RasBinding &ras) : ras_(ras) {}
    void bind() override { ras_.load(); }
    bool isAvailable() override { return ras_.isAvailable(); }
    bool firstEntry(QZ::String &name) override;
    // Succeeds without dialling when the entry is connected already; other
    // connections are hung up first.
    bool dial(const char *entry) override { return ras_.dial(true, true, entry); }
    void hangUp(bool ask) override { ras_.hangUp(ask); }
    void release() override { ras_.release(); }

private:
    RasBinding &ras_;
};

class DocSendSeam : public SendRoadSeam {
public:
    DocSendSeam(CDocWnd &window, RasBinding &ras);
    ~DocSendSeam() override;

    // Stops and questions in the application's box.
    void showStop(const char *text) override;
    bool askYesNo(const char *text) override;
    void setBusy(bool busy) override;
    bool confirmSendTime(const SendRequest &request, int estimatedBytes) override;
    bool confirmDateSpecified() override;
    SendDialUp &dialUp() override { return dialUp_; }
    void showProgress(SendJob &job, const std::function<bool()> &workerRunning) override;
    void showResult(const char *text, bool failed) override;

private:
    CDocWnd &window_;
    RasDialUp dialUp_;
    std::unique_ptr<CDocWnd::DisableEvent> busy_;
};

// What a send from the document window is made of besides the window: the
// system's dial-up libraries and the job as it is made, unless a test
// replaces them.
struct DocSendParts {
    // A dial-up layer in place of the system's libraries; null for those.
    const RasFunctions *rasLayer = nullptr;
    // Sees the job before the worker starts (a test's transport and clock).
    std::function<void(SendJob &)> prepareJob;
};
DocSendParts &docSendParts();

// The send road for the window's document and send request; reservation
// is null for an ordinary send.
void runDocumentSend(CDocWnd &window, const std::tm *reservation);
