// The host tree has no screen: the view's drawing does nothing and it has no
// page bitmap.
#include "mail/editor/FHTextView.h"

void FHText::View::renderPage() { pageDirty = 0; }
void FHText::View::draw(void *, void *, const Attr *) {}
void FHText::View::drawSelection(void *) {}
