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
    // Body after the Base part: an extension block; the resources (count,
    // records); a has-chip-help byte and the attribute's record, which
    // becomes the program-wide tooltip look (none with 0); a sized block of
    // the variable section (also copied into the global variables) and the
    // handler list; a sized block of the hover fade time (sets the
    // program-wide one) and four words; an extension block.
    Bank(ARCBase &archive, ObjTable *table);
    ~Bank() override;

    int getType() const override { return TypeBank; }
    // The program-wide tooltip look is written in the chip-help row.
    void writeBody(ARCBase &archive, ObjTable *table) override;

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

// Reads a bank file: one record, which must be a bank (anything else is
// bad data, 100005), its references settled (one that does not settle is
// bad data); then the bank takes its path, becomes the current bank, gives
// the global variables and handlers copies of its own, and the help maps
// "*.hm" of its folder are read. A file that cannot be opened throws the
// class library's CFileException*. The caller owns the bank.
Bank *loadBank(const char *path);
// The folder (up to and with the last backslash; empty when there is none
// or it is the first byte) and the path.
void setBankPath(Bank &bank, const char *path);
// The bank loaded last, none before.
Bank *currentBank();

} // namespace FWindow
} // namespace QZ
