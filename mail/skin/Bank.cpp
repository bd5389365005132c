/*
 * Loads, saves and searches the skin's shared resources, and remembers the bank loaded last.
 * loadBank drives the rest: it reads the whole file into memory, builds one record from it,
 * settles the references, and only then stores the path, makes the bank current and copies its
 * variables and handlers into the global lists. The remembered pointer owns nothing, so the
 * destructor clears it when it points at the dying bank. Reading and writing handle the same
 * fields in the same order, and a change to one needs the same change to the other.
 */
#include "mail/skin/Bank.h"

#include "framework/core/Err.h"
#include "framework/core/Sjis.h"
#include "mail/skin/ChipHelpAttr.h"
#include "mail/skin/HelpMap.h"
#include "mail/skin/Obj.h"
#include "mail/skin/SkinArc.h"
#include "mail/skin/SkinFile.h"
#include "mail/skin/SkinUtil.h"
#include "platform/mfc/FileFind.h"

#include <cstring>
#include <memory>
#include <string>

namespace QZ {
namespace FWindow {

namespace {
Bank *gCurrent = nullptr;
}

Bank *currentBank() { return gCurrent; }

Bank::Bank() : resources(0, 16), table(10000, this) {}

Bank::Bank(ARCBase &a, ObjTable *t) : Base(a, t), resources(0, 16), table(10000, this)
{
    // The destructor does not run for a constructor that throws, so the resources read so far are
    // deleted here before the error goes on.
    try {
        skipExtension(a);
        const int32_t n = readCount(a, 20);
        for (int32_t i = 0; i < n; ++i)
            if (Base *o = readObject(a, t))
                resources.append(o);
        if (a.readUInt8() == 1) {
            std::unique_ptr<Base> o(readObject(a, t));
            // The type is tested before release: a record of another type stays with o, which
            // destroys it, and the look becomes none.
            setChipHelpAttr(dynamic_cast<ChipHelpAttr *>(o.get()) ? static_cast<ChipHelpAttr *>(o.release()) : nullptr);
        } else {
            setChipHelpAttr(nullptr);
        }
        // The length is only compared with 0 and never used to skip, so the block's content must
        // be read exactly as writeBody lays it out.
        if (a.readInt32() != 0) {
            variables.readText(a, true);
            globalVariables.assign(variables);
            handlers.read(a, t);
            skipExtension(a);
        }
        if (a.readInt32() != 0) {
            hoverFadeDuration = static_cast<uint32_t>(a.readInt32());
            for (int i = 0; i < 4; ++i)
                a.readInt32();
            skipExtension(a);
        }
        skipExtension(a);
    } catch (...) {
        resources.deleteAll();
        throw;
    }
}

Bank::~Bank()
{
    if (gCurrent == this)
        gCurrent = nullptr;
    resources.deleteAll();
}

void Bank::writeBody(ARCBase &a, ObjTable *t)
{
    Base::writeBody(a, t);
    writeExtension(a);
    a.writeInt32(resources.count);
    for (int i = 0; i < resources.count; ++i)
        resources[i]->writeRecord(a, t);
    ChipHelpAttr *tip = chipHelpAttr();
    a.writeUInt8(tip ? 1 : 0);
    if (tip)
        tip->writeRecord(a, t);
    {
        LengthPrefixedBlock sized(a);
        variables.writeText(sized.archive(), true);
        handlers.write(sized.archive(), t);
        writeExtension(sized.archive());
        sized.finish();
    }
    {
        LengthPrefixedBlock sized(a);
        sized.archive().writeInt32(static_cast<int32_t>(hoverFadeDuration));
        for (int i = 0; i < 4; ++i)
            sized.archive().writeInt32(0);
        writeExtension(sized.archive());
        sized.finish();
    }
    writeExtension(a);
}

void setBankPath(Bank &bank, const char *path)
{
    bank.path.set(path);
    // The last backslash that is no trail byte of a double-byte character.
    int last = -1;
    const unsigned char *p = reinterpret_cast<const unsigned char *>(path ? path : "");
    for (int i = 0; p[i]; ++i) {
        // A trail byte can have the value of a backslash, so both bytes are skipped. A lead byte
        // right before the end is not, or the loop would step over the terminating zero.
        if (isSjisLeadByte(p[i]) && p[i + 1]) {
            ++i;
            continue;
        }
        if (p[i] == '\\')
            last = i;
    }
    // For C:\skin\a.x the last backslash is at 7, so the folder takes the first 8 bytes, C:\skin\.
    if (last <= 0) {
        bank.folder.set(nullptr);
        return;
    }
    bank.folder.set(std::string(path, static_cast<size_t>(last) + 1).c_str());
}

Bank *loadBank(const char *path)
{
    BuffArc bytes(0, 65536);
    readWholeFile(path, bytes);
    std::unique_ptr<Base> read;
    {
        ObjTable loading(10000, nullptr);
        read.reset(readObject(bytes, &loading));
        if (!read || read->getType() != TypeBank)
            throw ErrBadData;
        loading.resolveAll(true);
    }
    auto *bank = static_cast<Bank *>(read.release());
    setBankPath(*bank, path);
    gCurrent = bank;
    globalVariables.assign(bank->variables);
    globalHandlers.assign(bank->handlers);
    const std::string pattern = std::string(bank->folder.c_str()) + "*.hm";
    CFileFind find;
    // CFileFind gives a file's details only after FindNextFile, whose result tells whether another
    // follows; the last match is therefore still handled when more turns false.
    for (BOOL more = find.FindFile(pattern.c_str()); more;) {
        more = find.FindNextFile();
        if (!find.IsDirectory())
            readHelpMap(find.GetFilePath());
    }
    return bank;
}

int Bank::indexOf(const Base *object) const
{
    for (int i = 0; i < resources.count; ++i)
        if (resources.items[i] == object)
            return i;
    return -1;
}

Base *Bank::findByName(const char *name, int) const
{
    if (!name)
        return nullptr;
    for (int i = 0; i < resources.count; ++i) {
        Base *r = resources.items[i];
        if (hasText(r->name) && std::strcmp(r->name.text, name) == 0)
            return r;
    }
    return nullptr;
}

} // namespace FWindow
} // namespace QZ
