#include "mail/skin/ObjTab.h"

namespace QZ {
namespace FWindow {

ObjTab::ObjTab(Obj *templ, Component *parent, const IntRect &rect, const char *text)
    : Component(templ, parent, rect, text), frontOnly(false)
{
}

std::vector<ObjTab *> ObjTab::set() const
{
    std::vector<ObjTab *> out;
    const Component *p = parent();
    if (!p) {
        out.push_back(const_cast<ObjTab *>(this));
        return out;
    }
    std::vector<Obj *> members;
    p->collectGroup(getGroupID(), members);
    for (Obj *o : members)
        if (isTab(o))
            out.push_back(static_cast<ObjTab *>(o));
    return out;
}

ObjTab *ObjTab::frontPage() const
{
    const std::vector<ObjTab *> pages = set();
    for (ObjTab *t : pages)
        if (t->state_ == 1)
            return t;
    return pages.empty() ? nullptr : pages.back();
}

int32_t ObjTab::getState() const { return frontPage() == this ? 1 : 0; }

void ObjTab::setState(int32_t state, bool notify)
{
    if (state != 1 || frontPage() == this)
        return;
    std::vector<Ref<ObjTab>> pages;
    for (ObjTab *t : set())
        pages.emplace_back(t);
    for (const Ref<ObjTab> &r : pages)
        if (ObjTab *t = r.get())
            t->Obj::setState(t == this ? 1 : 0, notify);
    if (notify) {
        sendEvent(EvState1);
        sendEvent(EvChgState);
    }
}

bool ObjTab::isChildShown(const Obj *) const { return !frontOnly || getState() == 1; }

} // namespace FWindow
} // namespace QZ
