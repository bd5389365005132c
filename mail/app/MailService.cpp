#include "mail/app/MailService.h"

MailServiceSettings::MailServiceSettings()
    : smtpPort(25), popPort(110), timeoutMs(60000), imodeDomain("@docomo.ne.jp"),
      jphoneDomains{"@jp-d.ne.jp", "@jp-h.ne.jp", "@jp-t.ne.jp", "@jp-c.ne.jp", "@jp-k.ne.jp",
                    "@jp-r.ne.jp", "@jp-n.ne.jp", "@jp-s.ne.jp", "@jp-q.ne.jp"},
      requestAddress("yoyaku@quenso.example"),
      scrambleKey("Qm7#Lp2@Vx9!Rt4$Kc6%Hn1^Bz8&Wd3*Fs5(Jg0)Ty-Ue=Ai+Ob[Nc]Ml{Pk}Sq;Zr:E")
{
}

MailServiceSettings mailServiceSettings;

int programMode = 0;
