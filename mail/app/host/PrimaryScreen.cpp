/*
 * Reports no screen size and leaves both arguments untouched.
 */
#include "mail/app/PrimaryScreen.h"

bool primaryScreenSize(int &, int &) { return false; }
