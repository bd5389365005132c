// The pictograph picker's categories: 166 of the table's 210 pictographs in
// 14 groups, each a list of table positions in the order shown. The rest
// (0xF8FD-0xF8FF, 0xF94A-0xF971, 0xF97F) cannot be picked.
#include "mail/editor/IModePictCategories.h"

namespace {

// 0xF89F-0xF8A6
const int kGroup0[] = {0, 1, 2, 3, 4, 5, 6, 7};
// 0xF8BC-0xF8C3
const int kGroup1[] = {29, 30, 31, 32, 33, 34, 35, 36};
// 0xF8A7-0xF8B2
const int kGroup2[] = {8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
// 0xF8B3-0xF8BA
const int kGroup3[] = {20, 21, 22, 23, 24, 25, 26, 27};
// 0xF8D0-0xF8D6
const int kGroup4[] = {49, 50, 51, 52, 53, 54, 55};
// 0xF8C4-0xF8CE
const int kGroup5[] = {37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47};
// 0xF8D7-0xF8D8, 0xF8DA-0xF8E1, 0xF8FC, 0xF947, 0xF8CF
const int kGroup6[] = {56, 57, 59, 60, 61, 62, 63, 64, 65, 66, 93, 104, 48};
// 0xF8BB, 0xF8E2-0xF8ED, 0xF8FA-0xF8FB, 0xF948
const int kGroup7[] = {28, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 91, 92, 105};
// 0xF987-0xF990
const int kGroup8[] = {168, 169, 170, 171, 172, 173, 174, 175, 176, 177};
// 0xF972-0xF97E, 0xF980-0xF986, 0xF9B0
const int kGroup9[] = {147, 148, 149, 150, 151, 152, 153, 154, 155, 156, 157,
                       158, 159, 161, 162, 163, 164, 165, 166, 167, 209};
// 0xF991-0xF9AF
const int kGroup10[] = {178, 179, 180, 181, 182, 183, 184, 185, 186, 187, 188, 189, 190, 191, 192, 193,
                        194, 195, 196, 197, 198, 199, 200, 201, 202, 203, 204, 205, 206, 207, 208};
// 0xF8D9, 0xF8F7-0xF8F8, 0xF949
const int kGroup11[] = {58, 88, 89, 106};
// 0xF8EE-0xF8F1
const int kGroup12[] = {79, 80, 81, 82};
// 0xF8F2-0xF8F6, 0xF8F9, 0xF940-0xF946
const int kGroup13[] = {83, 84, 85, 86, 87, 90, 97, 98, 99, 100, 101, 102, 103};

const IModePictCategory kCategories[kIModePictCategoryCount] = {
    {"天気", 8, kGroup0},       {"乗り物", 8, kGroup1},    {"星座", 12, kGroup2},      {"ｽﾎﾟｰﾂ", 8, kGroup3},
    {"店舗", 7, kGroup4},       {"地図記号", 11, kGroup5}, {"ｱﾐｭｰｽﾞﾒﾝﾄ", 13, kGroup6}, {"ｱｲﾃﾑ", 16, kGroup7},
    {"数字", 10, kGroup8},      {"ｻｰﾋﾞｽ", 21, kGroup9},    {"感情", 31, kGroup10},     {"矢印", 4, kGroup11},
    {"ﾄﾗﾝﾌﾟ記号", 4, kGroup12}, {"その他", 13, kGroup13},
};

} // namespace

const IModePictCategory *iModePictCategories() { return kCategories; }
