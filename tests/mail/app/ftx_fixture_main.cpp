// Writes a mail document of every item kind with a preview of its 320 x 200
// page, for tools/ftxfile.py and djpeg:  ftx_fixture PATH
#include "mail/app/MailDocumentFile.h"
#include "mail/editor/FHTextAttr.h"
#include "mail/editor/FHTextCont.h"
#include "mail/skin/MailJpeg.h"
#include "mail/skin/SkinPlane8.h"

#include <windows.h>

#include <memory>

// The exit code tells which step failed: 2 for a missing path, 3 when the picture could not be
// encoded, 1 when the document could not be saved.
int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    FHText doc;
    std::unique_ptr<FHText::Attr> a(new FHText::Attr);
    a->mask = FHText::Attr::Face | FHText::Attr::Link;
    a->face = "ＭＳ 明朝";
    a->link = "http://example.com/";
    QZ::SkinPlaneSet p;
    p.reset(3, 16, 12);
    // Gives the three planes the flat values 0, 60 and 120, so the picture is one even colour.
    for (int c = 0; c < 3; ++c)
        p[c].fillRect(QZ::IntRect(0, 0, 15, 11), static_cast<uint8_t>(60 * c), 255);
    QZ::AlignedBuf jpeg;
    if (!QZ::encodeJpegToBuffer(p[0], p[1], p[2], jpeg))
        return 3;
    // Each insert returns how far it moved the end, and adding that up places every item right
    // behind the one before it.
    int pos = 0;
    pos += doc.insertText(pos, "本文\r", a.get());
    pos += doc.insertHR(pos, nullptr);
    pos += doc.insertField(pos, "name", "名前", nullptr, nullptr);
    pos += doc.insertIModeChar(pos, 0xF89F, nullptr);
    pos += doc.insertBitmap(pos, "C:\\pic.jpg", jpeg.data, jpeg.count, 5, nullptr);
    doc.setBackgroundColor(RGB(250, 240, 200));
    FHText::View view(&doc, false);
    view.beginUpdate();
    view.setPageWidth(320);
    view.setPageHeight(200);
    const bool saved = saveMailDocument(argv[1], 1, view, "fixture", doc, QZ::IntRect(0, 0, 320, 200));
    view.endUpdate();
    return saved ? 0 : 1;
}
