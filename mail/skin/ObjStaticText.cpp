/*
 * Draws a background image and, over it, one or several lines of text, and reads and writes the
 * fields behind them. The constructor and writeBody must keep the same field order. Drawing takes
 * its look from the template root, or from the object itself when it has none of this class,
 * chooses the enabled or disabled set, then lays the text out inside the content rectangle. The
 * two attribute functions are shared with other widgets that embed a text attribute.
 */
#include "mail/skin/ObjStaticText.h"

#include "mail/skin/Bitmap.h"
#include "mail/skin/ObjTable.h"
#include "mail/skin/SkinArc.h"
#include "mail/skin/SkinPlane8.h"
#include "mail/skin/SkinRender.h"
#include "mail/skin/SkinText.h"
#include "mail/skin/SkinUtil.h"
#include "mail/skin/TextAttr.h"

namespace QZ {
namespace FWindow {

std::unique_ptr<TextAttr> readTextAttrField(ARCBase &a, ObjTable *table)
{
    if (a.readUInt8() != 1)
        return nullptr;
    std::unique_ptr<Base> o(readObject(a, table));
    // The class is checked before release(), so an object of another class is still owned by o and
    // is freed on return. Its record has been read by then, and the archive stands at the next
    // field.
    if (!dynamic_cast<TextAttr *>(o.get()))
        return nullptr;
    return std::unique_ptr<TextAttr>(static_cast<TextAttr *>(o.release()));
}

void writeTextAttrField(ARCBase &a, ObjTable *table, TextAttr *attr)
{
    a.writeUInt8(attr ? 1 : 0);
    if (attr)
        attr->writeRecord(a, table);
}

ObjStaticText::ObjStaticText(Obj *templ, Component *parent, const IntRect &rect, const char *text)
    : Obj(templ, parent, rect, text), hAlign(Left), vCentre(false), multiLine(true)
{
}

ObjStaticText::ObjStaticText(ARCBase &a, ObjTable *table) : Obj(a, table)
{
    skipExtension(a);
    readObjectRef(a, table, background);
    readObjectRef(a, table, disabledBackground);
    textAttr = readTextAttrField(a, table);
    disabledTextAttr = readTextAttrField(a, table);
    // The value is not limited to the enum. Drawing tests for Centre and Right, so any other
    // number is laid out as Left yet written back unchanged.
    hAlign = static_cast<uint32_t>(a.readInt32());
    vCentre = a.readUInt8() != 0;
    multiLine = a.readUInt8() != 0;
    for (int i = 0; i < 4; ++i)
        a.readInt32();
}

ObjStaticText::~ObjStaticText() = default;

void ObjStaticText::writeBody(ARCBase &a, ObjTable *table)
{
    Obj::writeBody(a, table);
    writeExtension(a);
    writeObjectRef(a, table, background.base());
    writeObjectRef(a, table, disabledBackground.base());
    writeTextAttrField(a, table, textAttr.get());
    writeTextAttrField(a, table, disabledTextAttr.get());
    a.writeInt32(static_cast<int32_t>(hAlign));
    a.writeUInt8(vCentre ? 1 : 0);
    a.writeUInt8(multiLine ? 1 : 0);
    for (int i = 0; i < 4; ++i)
        a.writeInt32(0);
}

void ObjStaticText::draw(Point origin, SkinPlaneSet &planes, SkinPlane8 &mask)
{
    if (!rect_.isValid())
        return;
    const auto *root = dynamic_cast<const ObjStaticText *>(templateRoot());
    if (!root)
        root = this;
    Bitmap *image;
    const TextAttr *attr;
    if (isEnabledInTree()) {
        image = root->background.get();
        attr = root->textAttr.get();
    } else {
        // Each disabled item falls back to its enabled counterpart separately, so a template may
        // supply just one of them.
        image = root->disabledBackground.get() ? root->disabledBackground.get() : root->background.get();
        attr = root->disabledTextAttr ? root->disabledTextAttr.get() : root->textAttr.get();
    }
    const int64_t left = static_cast<int64_t>(rect_.left) + origin.x, top = static_cast<int64_t>(rect_.top) + origin.y;
    paintImage(image, wrap32(spanOf(rect_.left, rect_.right)), wrap32(spanOf(rect_.top, rect_.bottom)), 0, 255,
               planes, mask, Point(wrap32(left), wrap32(top)));
    const char *text = getText();
    if (!text)
        return;
    const IntRect A = contentRect();
    Array<String> lines;
    int32_t W = 0, H = 0;
    if (multiLine) {
        layoutLines(lines, text, &A, attr, &W, &H);
    } else {
        lines.append(String(text));
        W = textWidth(text, attr);
        H = lineHeight(text, attr);
    }
    int64_t x = A.left, y = A.top;
    // With a content rectangle from 0 to 99 and a text 40 wide, Centre gives (99 - 0 - 40 + 1) / 2
    // = 30, which leaves 30 columns on either side.
    if (root->hAlign == Centre)
        x = A.left + (static_cast<int64_t>(A.right) - A.left - W + 1) / 2;
    else if (root->hAlign == Right)
        x = static_cast<int64_t>(A.right) - W;
    if (vCentre)
        y = A.top + (static_cast<int64_t>(A.bottom) - A.top - H + 1) / 2;
    const int64_t aw = spanOf(A.left, A.right), ah = spanOf(A.top, A.bottom);
    // A content area more than 16384 wide or high gets no text, which bounds the planes allocated
    // below. The background has already been painted.
    if (aw > 1 << 14 || ah > 1 << 14)
        return;
    // The lines are drawn on temporary planes the size of the content area and composed onto the
    // target in one step, so alignment is a single offset applied at the end.
    SkinPlaneSet tp;
    tp.reset(3, static_cast<int>(aw), static_cast<int>(ah));
    SkinPlane8 tm(static_cast<int>(aw), static_cast<int>(ah), 0);
    int step = 12;
    if (attr) {
        TextAttr eff;
        attr->resolve(eff);
        // Lines are spaced by size plus leading: 10 and 3 give a step of 13, and the third line
        // starts at 26. Without an attribute the step stays 12.
        step = truncToInt32(static_cast<double>(eff.size) + eff.leading);
    }
    for (int i = 0; i < lines.count; ++i)
        drawText(tp, tm, Point(0, i * step), lines[i].text, attr, 255);
    composePlaneSet(planes, mask, SkinPlane8::Point(wrap32(x + origin.x), wrap32(y + origin.y)), tp, tm);
}

} // namespace FWindow
} // namespace QZ
