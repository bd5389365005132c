#include "framework/filters/FilterHostRec.h"

namespace QZ {

// No module file outside Windows: the record keeps empty strings.
void FilterModule::programPaths(const char *&path, const char *&folder, const char *&env)
{
    path = folder = env = "";
}

} // namespace QZ
