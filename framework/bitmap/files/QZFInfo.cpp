#include "framework/bitmap/files/QZFInfo.h"

namespace QZ {

QZFPictureInfo::QZFPictureInfo()
    : bitmap(nullptr), format(0), recordVersion(0), words{}, bits(8), word20(0), words24{}, words68{}, short116(0),
      words120{}, pair{}, colour{}, word1(0), zeros{}
{
}

} // namespace QZ
