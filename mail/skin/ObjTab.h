#pragma once
#include "mail/skin/Component.h"

namespace QZ {
namespace FWindow {

// One page of a tabbed set (type 0x1100): the tab siblings that share its
// group id form the set, and one page is in front. So far the page's set
// rules: which page is in front, bringing one to the front, and whether a
// page shows its children.
class ObjTab : public Component {
public:
    ObjTab(Obj *templ, Component *parent, const IntRect &rect, const char *text);

    int getType() const override { return TypeObjTab; }

    // 1 for the page in front: the member of the set whose stored state is
    // 1, else the set's last member.
    int32_t getState() const override;
    // Only state 1 on a page not in front acts: every member takes 1 (this
    // page) or 0 with its events; with notify this page then sends State1
    // and ChgState once more.
    void setState(int32_t state, bool notify) override;
    // A front-only page not in front shows no child.
    bool isChildShown(const Obj *child) const override;

    // The tab pages of the set, this one included.
    std::vector<ObjTab *> set() const;
    ObjTab *frontPage() const;

    bool frontOnly;
};

} // namespace FWindow
} // namespace QZ
