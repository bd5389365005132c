#include "mail/app/CSplashWnd.h"

bool CSplashWnd::enabled = false;

void CSplashWnd::ShowSplash(CWnd *) {}

bool CSplashWnd::FilterAppMessage(MSG *) { return false; }
