#include "mail/app/MailService.h"

MailServiceSettings::MailServiceSettings()
    : smtpPort(25), popPort(110), timeoutMs(60000), imodeDomain("@docomo.ne.jp"),
      jphoneDomains{"@jp-d.ne.jp", "@jp-h.ne.jp", "@jp-t.ne.jp", "@jp-c.ne.jp", "@jp-k.ne.jp",
                    "@jp-r.ne.jp", "@jp-n.ne.jp", "@jp-s.ne.jp", "@jp-q.ne.jp"},
      requestAddress("yoyaku@quenso.example")
{
}

MailServiceSettings mailServiceSettings;

int programMode = 0;
