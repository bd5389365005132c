#include "framework/core/QZGlobal.h"

namespace QZ {

// The colour conversion tables come with the colour engine; until it is
// linked in, start-up with the colour flag builds nothing.
void QZGlobal::initColorTables() {}
void QZGlobal::Env::loadColorTables(QZGlobal *, ColorTableSet *) {}

} // namespace QZ
