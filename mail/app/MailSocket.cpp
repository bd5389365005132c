/*
 * Keeps a single unowned override pointer that mailSockets() checks on every call.
 */
#include "mail/app/MailSocket.h"

namespace {

MailSocketApi *current = nullptr;

} // namespace

MailSocketApi &mailSockets() { return current ? *current : systemMailSockets(); }

void setMailSockets(MailSocketApi *api) { current = api; }
