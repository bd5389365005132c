// The mail program's one application object.
#include "mail/app/CCorvaneApp.h"

CCorvaneApp theApp;
