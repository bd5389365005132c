#pragma once
#include "framework/core/String.h"

// The program's settings for the outside parties it talks to: the ports of
// the mail servers, how long a server may stay silent, the mobile carriers'
// mail domains (compared as address endings, so they carry their "@") and
// the partner's date-specified mail service.
struct MailServiceSettings {
    MailServiceSettings();

    int smtpPort;  // 25
    int popPort;   // 110
    int timeoutMs; // a connect, send or reply that takes longer fails the session (60 s)
    QZ::String imodeDomain;
    QZ::String jphoneDomains[9];
    QZ::String requestAddress; // where date-specified requests go
    // The key of the POP password's scrambled form in older settings files
    // (68 printable characters; the files of every run share it).
    QZ::String scrambleKey;
};

extern MailServiceSettings mailServiceSettings;

// 0 normal, 1 after the command-line option "-i", 2 after "-ip".
extern int programMode;
