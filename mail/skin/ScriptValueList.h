#pragma once
#include "framework/core/ARCBase.h"
#include "framework/core/Array.h"
#include "framework/core/String.h"
#include "mail/skin/Script.h"

#include <string>
#include <vector>

namespace QZ {
namespace FWindow {

class ObjTable;

// The variables of one scope, in insertion order; the list owns them.
class ScriptValueList {
public:
    ScriptValueList() : values(0, 16) {}
    ScriptValueList(const ScriptValueList &) = delete;
    ScriptValueList &operator=(const ScriptValueList &) = delete;
    ~ScriptValueList() { clear(); }

    void clear();
    // Its own variables deleted, then a copy of each of other's (kind, name,
    // text, object, flags).
    void assign(const ScriptValueList &other);
    // The first variable of that name (case-sensitive), -1 when none;
    // variables without a name never match.
    int indexOf(const char *name) const;
    // Appends a variable (ownership passes).
    void add(ScriptValue *value) { values.append(value); }
    int size() const { return values.count; }
    ScriptValue *at(int i) const { return values.items[i]; }

    // One variable section: lines "1,0,flags,name,text," CR LF with names
    // and texts escaped, ended by the single byte "e". A line that does not
    // meet the form is ignored; an archive that ends before the "e" fails as
    // the archive reports it (bad data, 100005). A variable already there
    // takes the line's text; flags are only ever set.
    void readText(ARCBase &archive, bool clearFirst);
    // Text variables with a name that persist (or, when asked, persist on
    // request), then "e".
    void writeText(ARCBase &archive, bool includeOnRequest) const;

    Array<ScriptValue *> values;
};

// Script handlers in order; the list owns them.
class ScriptList {
public:
    ScriptList() : scripts(0, 16) {}
    ScriptList(const ScriptList &) = delete;
    ScriptList &operator=(const ScriptList &) = delete;
    ~ScriptList() { clear(); }

    void clear() { scripts.deleteAll(); }
    // Its own scripts deleted, then a clone of each of other's.
    void assign(const ScriptList &other);
    // The first script of that kind and handler name (case-sensitive), or
    // none.
    Script *find(const char *handlerName, int32_t kind) const;
    int size() const { return scripts.count; }

    // A handler list record: a uint32 count, then that many object records;
    // a record that yields no object is passed over, one of another type
    // than a script is deleted. Appends to the list.
    void read(ARCBase &archive, ObjTable *table);
    void write(ARCBase &archive, ObjTable *table) const;

    Array<Script *> scripts;
};

// The lines of a text section up to a line that begins with "e" (the
// archive left just after that byte): lines end at LF, CR bytes are
// dropped, empty lines are not kept. Short data fails as the archive does.
std::vector<std::string> readLinesUntilE(ARCBase &archive);

// Variable section escapes: "_" as "_*", LF "_0", CR "_1", TAB "_2", ","
// "_3", "=" "_4", "&" "_5"; a double-byte character is copied as it is.
// Unescaping reverses them and drops an underscore with any other byte.
String escapeVarText(const char *text);
String unescapeVarText(const char *text);

// Appends the pieces of text between separators, byte by byte: empty pieces
// between two separators too, an empty last piece not.
void splitText(Array<String> &pieces, const char *text, char separator);

// The global scope of every script, and the handlers searched when an
// object chain has none: replaced by the skin bank's, emptied at exit.
extern ScriptValueList globalVariables;
extern ScriptList globalHandlers;

} // namespace FWindow
} // namespace QZ
