#pragma once
#include "mail/skin/Component.h"

#include <cstdint>

namespace QZ {
namespace FWindow {

class ObjButton;

// Sliders and scroll bars: value widgets whose parts are buttons made at
// run time from the template root's part templates (never stored). The
// value is the widget's ValueLong or ValueFloat.

// The ratio (value - min) / (max - min); 0 when max equals min.
double valueRatio(const Value *value);

// A slider (type 0x1004): a track, a bar that grows with the value and a
// knob. It takes the mouse itself; its parts only show.
class ObjSlider : public Component {
public:
    ObjSlider(Obj *templ, Component *parent, const IntRect &rect);
    // A component body without children, then: an extension block,
    // vertical (byte), the knob's start and end margins and the bar's start
    // and end insets (int32), the track, knob and bar templates
    // (references; written as none by a slider with a template), rotate
    // parts (byte), two words.
    ObjSlider(ARCBase &archive, ObjTable *table);

    int getType() const override { return TypeObjSlider; }
    void writeBody(ARCBase &archive, ObjTable *table) override;
    void keyDown(uint32_t key) override;
    bool lButtonDown(Point p) override;
    bool lButtonUp(Point p) override;
    bool mouseMove(Point p) override;
    void mouseWheel(int32_t amount) override;
    void resized() override;
    void initOnce() override {}
    void setActive(bool active) override;
    void setMouseOver(bool over) override;
    void setValue(Value *value, bool notify) override;

    // Places the bar and the knob by the value.
    void layoutParts();
    // The value of a point (slider coordinates) by the knob's margins.
    void valueFromPoint(Point p);

    bool vertical;
    int32_t knobStartMargin, knobEndMargin, barStartInset, barEndInset;
    Ref<ObjButton> trackTemplate, knobTemplate, barTemplate;
    bool rotateParts;
    ObjButton *track, *bar, *knob; // children
    bool dragging;

protected:
    bool writesChildren() const override { return false; }

private:
    const ObjSlider *root() const;
    void ensureParts();
    void stepBy(int sign);
    bool partsMade_;
};

// A scroll bar (type 0x1005): a track, two arrows and a thumb; it steps by
// lines and pages with auto-repeat on the window's tick. Also the scroll
// bar of fields and lists and the arrows of spin boxes.
class ObjScrollBar : public Component {
public:
    enum Part : int32_t { TrackPart = 0, UpPart = 1, DownPart = 2, ThumbPart = 3 };
    enum Step : int32_t { NoStep = 0, LineBack = 1, LineForward = 2, PageBack = 3, PageForward = 4 };

    // From a template: thumb proportion 0, steps 1 and 5, divisor 1, the
    // parts from the template root, laid out.
    ObjScrollBar(Obj *templ, Component *parent, const IntRect *rect);
    // A component body without children, then the bar's fields (the
    // layout of its record).
    ObjScrollBar(ARCBase &archive, ObjTable *table);

    int getType() const override { return TypeObjScrollBar; }
    void writeBody(ARCBase &archive, ObjTable *table) override;
    void keyDown(uint32_t key) override;
    void mouseWheel(int32_t amount) override;
    void resized() override;
    void initOnce() override {}
    void draw(Point origin, SkinPlaneSet &planes, SkinPlane8 &mask) override;
    void setActive(bool active) override;
    void setValue(Value *value, bool notify) override;
    // The parts' presses, ticks and moves; none passed on.
    void notifyEvent(int32_t code, int32_t id, int32_t groupId, Obj *object, intptr_t a, intptr_t b) override;

    void setThumbProportion(float p, bool notify);
    // The largest image width (vertical) or height among the parts (the
    // part templates without parts).
    int32_t thickness() const;
    void layoutParts(bool notify);
    void layoutThumb(bool notify);
    // One step of the kind (ValueLong only).
    void step(int32_t kind);

    bool vertical;
    int32_t upArrowLength, downArrowLength, trackStartInset, trackEndInset;
    int32_t thumbStartMargin, thumbEndMargin, minThumbLength;
    int32_t kept[2];
    Ref<ObjButton> trackTemplate, upTemplate, downTemplate, thumbTemplate;
    bool rotateParts;
    float thumbProportion;
    int32_t smallStep, largeStep, dragDivisor;
    ObjButton *track, *up, *down, *thumb; // children

protected:
    bool writesChildren() const override { return false; }

private:
    const ObjScrollBar *root() const;
    void ensureParts();
    bool partsMade_;
    int32_t stepKind_;
    uint32_t pressTime_;
    int32_t repeats_;
    Point pressPoint_;
    IntRect thumbAtPress_;
    int32_t valueAtPress_;
};

} // namespace FWindow
} // namespace QZ
