#include "framework/tools/AidEdit.h"

namespace QZ {

void Pinsel::AidEdit::start(Pinsel &host)
{
    execute(host);
    done = true;
}

const char *Pinsel::AidEditCut::displayName() const { return "切り取り"; }
void Pinsel::AidEditCut::execute(Pinsel &host) { host.editCut(view, clipboardOwner); }
const char *Pinsel::AidEditCopy::displayName() const { return "コピー"; }
void Pinsel::AidEditCopy::execute(Pinsel &host) { host.editCopy(view, clipboardOwner); }
const char *Pinsel::AidEditPaste::displayName() const { return "貼り付け"; }
void Pinsel::AidEditPaste::execute(Pinsel &host)
{
    host.editPaste(view, hasPosition ? &position : nullptr, clipboardOwner, useMask, bitmap,
                   hasArea ? &area : nullptr);
}
const char *Pinsel::AidEditDup::displayName() const { return "複製"; }
void Pinsel::AidEditDup::execute(Pinsel &host) { host.editDuplicate(view); }
const char *Pinsel::AidEditClear::displayName() const { return "削除"; }
void Pinsel::AidEditClear::execute(Pinsel &host) { host.editClear(view, false); }

FBitmapRoot *Pinsel::AidSelection::selectionRoot(Pinsel &host)
{
    if (host.target)
        return host.target->root;
    return host.rootFallback;
}

void Pinsel::AidSelection::start(Pinsel &) { done = true; }
FBitmap::UndoAry *Pinsel::AidSelection::prepareChannel(Pinsel &, bool) { return new FBitmap::UndoAry; }
void Pinsel::AidSelection::checkResult(Pinsel &) {}
void Pinsel::AidSelectionModify::execute(Pinsel &) {}
FBitmap *Pinsel::AidSelectionModify::newSelection(Pinsel &, FBitmap *) { return nullptr; }
FBitmap *Pinsel::AidSelectionAll::newSelection(Pinsel &, FBitmap *) { return nullptr; }
void Pinsel::AidSelectionOff::execute(Pinsel &host) { host.clearSelection(view, channel); }
void Pinsel::AidEditAll::start(Pinsel &host) { AidSelection::start(host); }
const char *Pinsel::AidEditAll::displayName() const { return "全て選択"; }
void Pinsel::AidEditOff::start(Pinsel &host) { AidSelection::start(host); }
const char *Pinsel::AidEditOff::displayName() const { return "解除"; }

} // namespace QZ
