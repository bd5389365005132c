#pragma once
// The groups in which the pictograph picker offers the i-mode pictographs.

struct IModePictCategory {
    const char *name;
    int count;
    const int *members; // positions in FHText::iModePicts(), in list order
};

constexpr int kIModePictCategoryCount = 14;
// The 14 categories in list order.
const IModePictCategory *iModePictCategories();
