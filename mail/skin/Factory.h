#pragma once
#include "framework/core/ARCBase.h"

#include <cstdint>

namespace QZ {
namespace FWindow {

class Base;
class ObjTable;

// Creates the object of a stored type from its body (the archive at the
// body's start), or none for a type whose class is not known; the caller
// skips such a body.
Base *constructObject(uint16_t type, ARCBase &body, ObjTable *table);

// Whether the factory creates objects of the type.
bool isKnownType(uint16_t type);

} // namespace FWindow
} // namespace QZ
