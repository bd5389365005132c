#include "mail/skin/Script.h"

#include "mail/skin/SkinArc.h"

namespace QZ {
namespace FWindow {

// The token classes come with the interpreter; until then a script holds
// none.
class Script::Token {
public:
    virtual ~Token() = default;
};

Script::Script(int32_t k, const char *handler, const char *src)
    : kind(k), handlerName(handler), source(src), dirty(true)
{
}

Script::Script(ARCBase &archive, ObjTable *table) : Base(archive, table), dirty(true)
{
    skipExtension(archive);
    kind = archive.readInt32();
    readStringField(archive, handlerName);
    readStringField(archive, source);
}

Script::~Script() { deleteTokens(); }

void Script::deleteTokens() { tokens.deleteAll(); }

void Script::writeBody(ARCBase &archive, ObjTable *table)
{
    Base::writeBody(archive, table);
    writeExtension(archive);
    archive.writeInt32(kind);
    writeStringField(archive, handlerName);
    writeStringField(archive, source);
}

// The interpreter comes with the script language; until then a run does
// nothing.
void Script::run(Obj *, ScriptValueList *) {}

Base *Script::clone() const { return new Script(kind, handlerName.text, source.text); }

} // namespace FWindow
} // namespace QZ
