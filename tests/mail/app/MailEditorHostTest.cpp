// The program's host answers the editor's dialogs from the settings as
// they stand when asked.
#include "mail/app/MailEditorHost.h"

#include "mail/app/MailSettings.h"

#include <gtest/gtest.h>

TEST(MailEditorHost, AnswersTheSenderAddressOfTheSettingsWhenAsked)
{
    EditorHost *before = EditorHost::current();
    EXPECT_STREQ(before->senderAddress(), "");
    const QZ::String kept = mailSettings.senderAddress;
    MailEditorHost::installForProgram();
    EditorHost *host = EditorHost::current();
    EXPECT_NE(host, before);
    mailSettings.senderAddress.set("me@example.jp");
    EXPECT_STREQ(host->senderAddress(), "me@example.jp");
    mailSettings.senderAddress.set(nullptr);
    EXPECT_STREQ(host->senderAddress(), "");
    mailSettings.senderAddress = kept;
    // Taking it out again gives the empty host.
    EditorHost::install(nullptr);
    EXPECT_STREQ(EditorHost::current()->senderAddress(), "");
}
