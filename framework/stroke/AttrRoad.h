#pragma once
#include "framework/core/Array.h"
#include "framework/stroke/Attr.h"

namespace QZ {
namespace FStroke {

class AttrString;
struct RoadEndRecord;

// How the road renderer derives a sign's extent: a rule, a value, a factor
// and a margin.
struct RoadSizeRule {
    int32_t rule = 0;
    float value = 100.0f;
    float factor = 1.2f;
    float margin = 5.0f;
};

// One sign placed along a road, with its optional label (owned). Copies
// clone the label.
struct RoadItem {
    RoadItem() = default;
    RoadItem(const RoadItem &other);
    RoadItem &operator=(const RoadItem &other);
    ~RoadItem();

    // The item record; the label's record with the archive's owner.
    // Damaged data throws ErrBadData.
    void read(ARCBase &archive, Basis *owner);
    void write(ARCBase &archive) const;

    int32_t segment = -1;
    float position = 0;
    int32_t shape = 1;
    int32_t itemWord1 = 1;
    uint32_t itemColour1 = 0xFFFFFF;
    uint32_t itemColour2 = 0;
    float itemValue = 1.0f;
    AttrString *label = nullptr;
    int32_t itemWord2 = 1;
    int32_t itemWord3 = 0;
    int32_t itemWord4 = 0;
    RoadSizeRule sizeRules[3];
    int32_t itemWord5 = 0;
    int32_t itemCacheWord = -1;

private:
    void copyValues(const RoadItem &other);
};

// A path drawn as a road band carrying signs (kind 517).
class AttrRoad : public Attr {
public:
    // Every value at its default.
    AttrRoad(int32_t roadClass, int32_t wordB);
    // The attribute record and the road data. Damaged data (counts beyond
    // the record, a growth step below 1 or above 65536, bad labels) throws
    // ErrBadData.
    AttrRoad(ARCBase &archive, Basis *owner);
    ~AttrRoad() override;

    int32_t kind() const override { return KindAttrRoad; }
    void saveData(ARCBase &archive) override;
    // Each label's stored ids become objects.
    void relink(const RelinkTable &table) override;
    // Every value and deep copies of the items; no user data.
    Attr *cloneAttr() const override;
    // The curve bounds grown by width * 5 + 2 on every side.
    FloatRect paintBounds(const TmpPolyPolygon<float> &curves) override;
    // Items move to the mirrored segment and position of the reversed path.
    void reverseAlong(int segmentCount) override;
    // A clone with copies of other's items appended, their segments moved
    // by indexOffset.
    Attr *joinedWith(Attr *other, int indexOffset) override;
    // Only roads of the same class join.
    bool canJoinWith(Attr *other) override;

    float getWidth() const { return width; }

    int32_t roadClass;
    int32_t roadWordA;
    int32_t roadWordB;
    float width;
    uint8_t roadFlag1;
    uint8_t roadFlag2;
    uint8_t roadFlag3;
    float roadValue1;
    float roadValue2;
    float roadValue3;
    float roadValue4;
    float roadValue5;
    float roadValue6;
    float roadValue7;
    uint32_t roadValue8;
    uint32_t roadValue9;
    uint8_t marked;
    Array<int32_t> numberList;
    Array<RoadItem *> items;
    int32_t roadNumber;
    uint32_t colour1;
    uint32_t colour2;
    uint32_t colour3;
    uint32_t colour4;
    float lineScale;
    int32_t cacheWord;
    // Run-time references to the two road-end records of the last drawing
    // pass that registered this road's path; valid until that pass's lists
    // are reset. Never copied or saved.
    RoadEndRecord *startEnd = nullptr;
    RoadEndRecord *endEnd = nullptr;

private:
    void setDefaults(int32_t cls, int32_t wordB);
    void readData(ARCBase &archive);
    void copyItemsFrom(const AttrRoad &other, int indexOffset);
};

} // namespace FStroke
} // namespace QZ
