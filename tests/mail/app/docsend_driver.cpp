// The document window's send command against a real SMTP server:
//   docsend_driver PORT
// composes "本文です。" / "二行目" under the subject "お知らせ" for two
// recipients and sends it with the send command through the server on
// 127.0.0.1:PORT, each dialog and box answered with its send or OK button.
// Prints "seen HEX" for each dialog or box in the order shown (title, ": ",
// text, code page 932) and "history N" for the send history's size.
#include "mail/app/CDocWnd.h"
#include "mail/app/DocSendSeam.h"
#include "mail/app/MailService.h"
#include "mail/app/MailSettings.h"
#include "mail/editor/FHText.h"
#include "tests/mail/app/SendResponder.h"

#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

class SubjectDocWnd : public CDocWnd {
public:
    CString subjectText() const override { return "お知らせ"; }
};

SendHistoryEntry recipient(const char *name, const char *address)
{
    SendHistoryEntry e;
    e.name.set(name);
    e.address.set(address);
    return e;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: docsend_driver PORT\n");
        return 2;
    }
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&icc);
    mailServiceSettings.smtpPort = std::atoi(argv[1]);
    mailServiceSettings.timeoutMs = 20000;
    mailSettings.smtpServer.set("127.0.0.1");
    mailSettings.senderAddress.set("me@sender.test");
    mailSettings.senderName.set("送信者");
    mailSettings.useDialUp = 0;

    CWnd pane;
    pane.CreateEx(0, nullptr, "pane", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 640, 480, nullptr, nullptr);
    SubjectDocWnd doc;
    doc.create(&pane, CRect(0, 0, 640, 480));
    {
        CDocWnd::LayoutPause pause(&doc);
        doc.document->insertText(0, "本文です。\r二行目", nullptr);
    }
    doc.sendRequest.recipients.add(recipient("山田", "a@one.test"));
    doc.sendRequest.recipients.add(recipient("", "b@two.test"));

    SendResponder::Responder answers{SendResponder::Script{}};
    doc.sendNow();
    for (const std::string &line : answers.stop()) {
        std::printf("seen ");
        for (unsigned char c : line)
            std::printf("%02x", c);
        std::printf("\n");
    }
    std::printf("history %d\n", mailSettings.sendHistory.entries.count);
    doc.DestroyWindow();
    pane.DestroyWindow();
    return 0;
}
