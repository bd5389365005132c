#pragma once
// The least of the string attribute that the road labels need: its fields,
// record and clone.
#include "framework/core/AlignedBuf.h"
#include "framework/core/Array.h"
#include "framework/core/String.h"
#include "framework/stroke/Attr.h"

namespace QZ {
namespace FStroke {

class Fat;

// Text laid along a path or warped through a mesh (kind 514).
class AttrString : public Attr {
public:
    // No runs, alignment and direction 0, cacheWord -1, mode 0.
    AttrString();
    // The attribute record and the string data. Marker faults and damaged
    // runs throw ErrBadData.
    AttrString(ARCBase &archive, Basis *owner);
    ~AttrString() override;

    int32_t kind() const override { return KindAttrString; }
    bool isString() const override { return true; }
    void saveData(ARCBase &archive) override;
    // Clones of the runs, every value, copies of the texts and the user
    // data; cacheWord -1.
    Attr *cloneAttr() const override;

    Array<Fat *> runs;
    int32_t alignment;
    int32_t direction;
    int32_t layoutWord1;
    int32_t layoutWord2;
    int32_t cacheWord;
    String sourceText;
    AlignedBuf extraData;
    int32_t mode;

private:
    void readData(ARCBase &archive);
};

} // namespace FStroke
} // namespace QZ
