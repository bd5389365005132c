// The host tree has no system fonts or message boxes: the graphics base
// answers without a system until a test installs one.
#include "mail/skin/SkinGraphics.h"

namespace QZ {

SkinGraphics::System *defaultSkinSystem() { return nullptr; }

} // namespace QZ
