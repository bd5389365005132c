#pragma once
#include "mail/skin/Obj.h"

#include <cstdint>
#include <memory>

namespace QZ {
namespace FWindow {

class Bitmap;
class TextAttr;

// A text on an optional background image (type 0x1001). The backgrounds,
// attributes and horizontal alignment come from the template root; the
// text, vertical centring and multi-line flag are its own.
class ObjStaticText : public Obj {
public:
    enum Align : uint32_t { Left = 0, Centre = 1, Right = 2 };

    // From a template (the composite widgets' parts): no backgrounds or
    // attributes, not centred vertically, multi-line.
    ObjStaticText(Obj *templ, Component *parent, const IntRect &rect, const char *text);
    // Body after the Obj part: an extension block, the background and the
    // disabled background (references), the text attribute and the
    // disabled one (a present byte and a record each), the alignment
    // (uint32), vertical centring and multi-line (bytes), four words.
    ObjStaticText(ARCBase &archive, ObjTable *table);
    ~ObjStaticText() override;

    int getType() const override { return TypeObjStaticText; }
    void writeBody(ARCBase &archive, ObjTable *table) override;
    void draw(Point origin, SkinPlaneSet &planes, SkinPlane8 &mask) override;
    bool hasHoverLook() const override { return false; }

    Ref<Bitmap> background;
    Ref<Bitmap> disabledBackground;
    std::unique_ptr<TextAttr> textAttr;
    std::unique_ptr<TextAttr> disabledTextAttr;
    uint32_t hAlign;
    bool vCentre;
    bool multiLine;
};

// Reads an embedded text attribute (a present byte, then its record): one
// of another class is dropped. Writes one the same way.
std::unique_ptr<TextAttr> readTextAttrField(ARCBase &archive, ObjTable *table);
void writeTextAttrField(ARCBase &archive, ObjTable *table, TextAttr *attr);

} // namespace FWindow
} // namespace QZ
