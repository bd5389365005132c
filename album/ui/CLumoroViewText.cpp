// The album view's text edits: the one selected shape text or text frame
// (a photo's caption is one too) opened in the text dialog through the
// drafter. The dialog's OK opens an undo group on the page; the frame's tag,
// which the fresh text attribute does not carry, is set again inside it.
#include "album/model/AlbumHelpers.h"
#include "album/model/CAlbumBook.h"
#include "album/model/CAlbumPage.h"
#include "album/model/UnitTags.h"
#include "album/ui/CLumoroView.h"

namespace {

// The one selected unit of the current page when it is of the category.
bool oneSelected(CAlbumBook *book, uint32_t category, KV::UnitInfo &out)
{
    QZ::Array<KV::UnitInfo> selected;
    if (!book || collectSelectedUnits(book->drafter.basis, selected, 0xFFFFFFFFu) != 1 ||
        selected[0].category != category)
        return false;
    out = selected[0];
    return true;
}

} // namespace

bool CLumoroView::oneSelectedOf(uint32_t category) const
{
    KV::UnitInfo unit;
    return oneSelected(editBook(), category, unit);
}

void CLumoroView::editSelectedText(uint32_t category)
{
    CAlbumBook *book = editBook();
    KV::UnitInfo text;
    if (!oneSelected(book, category, text))
        return;
    CAlbumPage *page = book->getCurrentPage();
    book->clearTextEditFlag();
    book->drafter.editActiveStrings(page);
    if (!book->isTextEditPending())
        return;
    if (category == kCategoryTextObject) {
        if (QZ::Pinsel::AidPathUnitChgUsrBuff *tag = makeUnitTagAid(page, text.unit, kTagText, text.tagId, nullptr, 0))
            book->startAid(tag, 0);
    } else {
        book->flushPendingUndo();
    }
    page->undoGroup(false);
}

void CLumoroView::OnShapeTextEdit() { editSelectedText(kCategoryShapeText); }
void CLumoroView::OnUpdateShapeTextEdit(CCmdUI *ui) { ui->Enable(oneSelectedOf(kCategoryShapeText)); }
void CLumoroView::OnTextFrameEdit() { editSelectedText(kCategoryTextObject); }
void CLumoroView::OnUpdateTextFrameEdit(CCmdUI *ui) { ui->Enable(oneSelectedOf(kCategoryTextObject)); }
