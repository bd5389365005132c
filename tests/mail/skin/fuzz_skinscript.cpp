// Skin scripts meet arbitrary source text: tokenized and run over a small
// tree; every run must end (libFuzzer's time limit watches) and leave the
// tree sound (the sanitizers watch).
#include "mail/skin/Component.h"
#include "mail/skin/ObjGraphic.h"
#include "mail/skin/Script.h"
#include "mail/skin/Value.h"

#include <cstdint>
#include <string>

using namespace QZ;
using namespace QZ::FWindow;

namespace {

class Widget : public Obj {
public:
    Widget(const char *n, const IntRect &r) : Obj(nullptr, nullptr, r, "text") { name.set(n); }
    int getType() const override { return TypeObjButton; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The host tree's graphics base has no system: "message" and "sure"
    // show nothing.
    const std::string source(reinterpret_cast<const char *>(data), size);
    Component top(nullptr, nullptr, IntRect(0, 0, 199, 99), nullptr);
    auto *a = new Widget("a", IntRect(0, 0, 9, 9));
    a->setValue(new ValueLong(1, 0, 10, 1, 10), false);
    top.addChild(a);
    auto *ok = new Widget("ok", IntRect(20, 0, 29, 9));
    ok->setID(3);
    top.addChild(ok);
    auto *shape = new ObjGraphic(nullptr, nullptr, IntRect(40, 0, 49, 9));
    shape->name.set("shape");
    top.addChild(shape);
    top.addTabOrder(a);
    top.addTabOrder(ok);
    Script s(2, "fuzz", source.c_str());
    s.run(a, &top.variables);
    s.run(&top, &top.variables); // the tokens are kept for a second run
    globalVariables.clear();
    return 0;
}
