#pragma once
#include "framework/core/Array.h"
#include "framework/core/String.h"
#include "mail/skin/FWindowBase.h"
#include "mail/skin/ObjTable.h"
#include "mail/skin/ScriptValueList.h"

namespace QZ {
namespace FWindow {

// The skin bank (type 0x101): the resources that window files reference by
// name, with the global script variables and handlers. Its own object table
// reads window files so that their names resolve against it.
class Bank : public Base {
public:
    Bank();
    ~Bank() override;

    int getType() const override { return TypeBank; }

    // Place of an object in the resource list, -1 when it is not there.
    int indexOf(const Base *object) const;
    // The first resource whose name equals the name byte for byte; the type
    // id is not compared.
    Base *findByName(const char *name, int type) const;
    // Appends a resource (ownership passes).
    void addResource(Base *resource) { resources.append(resource); }

    String folder; // with its trailing backslash
    String path;
    ScriptValueList variables;
    ScriptList handlers;
    Array<Base *> resources;
    ObjTable table;
};

} // namespace FWindow
} // namespace QZ
