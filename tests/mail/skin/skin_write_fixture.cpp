// Writes skin data through the C++ writers into a folder, for the check by
// tools/skinfile.py (check_written.py beside this file names the values).
#include "framework/core/BuffArc.h"
#include "mail/skin/Animation.h"
#include "mail/skin/Bank.h"
#include "mail/skin/Bitmap.h"
#include "mail/skin/CharsetBitmap.h"
#include "mail/skin/CodeMap.h"
#include "mail/skin/Relation.h"
#include "mail/skin/TextAttr.h"
#include "mail/skin/ObjTable.h"
#include "mail/skin/Script.h"
#include "mail/skin/ScriptValueList.h"
#include "mail/skin/SkinUtil.h"
#include "mail/skin/TextChip.h"
#include "mail/skin/Value.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace QZ;
using namespace QZ::FWindow;

namespace {

// Writes the whole buffer to a file in binary mode, so no byte is changed on the way. Answers
// false when the file cannot be opened, when fewer bytes than asked went out, or when closing
// fails.
bool save(const std::string &folder, const char *name, const BuffArc &a)
{
    const std::string path = folder + "/" + name;
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(a.data(), 1, static_cast<size_t>(a.size()), f) == static_cast<size_t>(a.size());
    // fclose stands first in the condition so that the file is closed even after a short write.
    // Its own result counts too, since buffered bytes may reach the disk only then.
    return std::fclose(f) == 0 && ok;
}

} // namespace

// Exit code 2 means no folder was given, 1 that an input file could not be opened or a save
// failed, 0 that every save succeeded.
int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: skin_write_fixture FOLDER [RECORDS...]\n");
        return 2;
    }
    const std::string folder = argv[1];
    bool ok = true;

    // Each further argument makes one round trip: file bytes to objects, objects to new bytes. The
    // input path is opened as given; only the output goes to the folder.
    for (int file = 2; file < argc; ++file) {
        // The records of each file read and written again (rewritten-N.rec,
        // N from 0).
        BuffArc in(0, 65536);
        FILE *f = std::fopen(argv[file], "rb");
        if (!f)
            return 1;
        uint8_t piece[4096];
        for (size_t n; (n = std::fread(piece, 1, sizeof piece, f)) > 0;)
            in.write(piece, static_cast<int>(n));
        std::fclose(f);
        // The writes moved the position to the end, and the loop below reads from the position up
        // to the size.
        in.seek(0);
        // Reading and writing use separate tables, and each file gets a fresh pair, so nothing
        // carries over from one file to the next.
        ObjTable reading;
        std::vector<std::unique_ptr<Base>> objects;
        while (in.tell() < in.size())
            objects.emplace_back(readObject(in, &reading));
        // Called only after the last record is in, when all objects of the file exist.
        reading.resolveAll(true);
        BuffArc out(1000, 65536);
        ObjTable writing;
        // Null entries are passed over, so the output can hold fewer records than were read. The
        // others keep their order.
        for (auto &o : objects)
            if (o)
                o->writeRecord(out, &writing);
        // The first record file is argv[2], which gives rewritten-0.rec; argv[3] gives
        // rewritten-1.rec.
        const std::string name = "rewritten-" + std::to_string(file - 2) + ".rec";
        // The &= does not short-circuit: after a failed save the remaining files are still
        // written, and the failure shows in the exit code.
        ok &= save(folder, name.c_str(), out);
    }

    {
        BuffArc a(1000, 65536);
        // The source holds one Shift-JIS character of two bytes, so the record carries bytes above
        // 0x7F.
        Script s(2, "LButtonUp", "$a = \x82\xa0;");
        s.name.set("up");
        ValueLong v(-5, -10, 10, 1, 16);
        v.name.set("count");
        ObjTable table;
        s.writeRecord(a, &table);
        v.writeRecord(a, &table);
        ok &= save(folder, "records.rec", a);
    }
    {
        BuffArc a(1000, 65536);
        ScriptList list;
        list.scripts.append(new Script(2, "MouseMove", "$g.x = 1;"));
        // The second handler has null for both texts, beside one that has both.
        list.scripts.append(new Script(1, nullptr, nullptr));
        list.write(a, nullptr);
        ok &= save(folder, "handlers.rec", a);
    }
    {
        BuffArc a(1000, 65536);
        ScriptValueList vars;
        // The texts hold a comma, an equals sign and a tab, and the flags take three combinations,
        // including an entry with neither set.
        const struct {
            const char *name, *text;
            bool persist, onRequest;
        } values[] = {{"a,b", "x=1", true, false}, {"tab", "1\t2", true, true}, {"no", "x", false, false}};
        for (const auto &v : values) {
            auto *sv = new ScriptValue;
            sv->name.set(v.name);
            sv->text.set(v.text);
            sv->persist = v.persist;
            sv->persistOnRequest = v.onRequest;
            vars.add(sv);
        }
        vars.writeText(a, true);
        ok &= save(folder, "vars.txt", a);
    }
    {
        BuffArc a(1000, 65536);
        TextChipArray chips;
        TextChip c;
        // One double-byte character in a single code, lead byte high: 0x82 then 0xA0. Only the
        // code is set for this chip, while the next one sets face, style, size and more.
        c.code = 0x82A0;
        chips.append(c);
        c.code = 'x';
        c.face.set("Arial");
        c.alignCode = 5;
        c.style = 1;
        c.size = 9.5f;
        c.shadowMarked = true;
        c.mask = 0x11;
        chips.append(c);
        chips.anchor = 2;
        chips.caret = 1;
        chips.write(a);
        ok &= save(folder, "chips.rec", a);
    }
    {
        BuffArc a(1000, 65536);
        IdTextTable t;
        t.set(3, "three");
        t.set(-2, "\x83\x65\x83\x58\x83\x67"); // テスト
        t.write(a);
        ok &= save(folder, "idtext.rec", a);
    }
    {
        // One of each resource class, referring to each other.
        BuffArc a(1000, 65536);
        // All eight objects share this table, which lets their records refer to each other.
        ObjTable table;
        ValueFloat value(0.5f, 0, 1, 0.25f, 3);
        value.name.set("ratio");
        CodeMap map(CodeMap::Digits);
        map.hasTable = true;
        map.table[6] = 0x80;
        Relation rel(Relation::TextToValue, &value);
        CharsetBitmap chars;
        chars.images[65].set(&value); // A
        Animation anim(1);
        anim.frames.resize(2);
        anim.frames[0].image.set(&chars);
        anim.frames[1].duration = 50;
        anim.frames[1].third = -3;
        TextAttr base;
        base.face.set("Arial");
        base.bold = 1;
        base.offsetX = 2;
        base.charset.set(&chars);
        TextAttr derived;
        derived.baseAttr = &base;
        derived.style = 1;
        Bitmap image;
        image.name.set("img");
        image.width = 70;
        image.height = 2;
        image.planes.reset(3, 70, 2);
        // The right edge is inclusive: columns 0 to 69 are the full width of 70. Only the first
        // row of the second plane is filled, so the two rows differ.
        image.planes[1].fillRect(IntRect(0, 0, 69, 0), 200, 255);
        image.mask = SkinPlane8(70, 2, 255);
        image.margins = IntRect(1, 0, 68, 1);
        image.drawMode = 6;
        image.frameFlags = 4;
        image.text.set("t");
        // Referred objects come before those that use them: value before rel and chars, chars
        // before anim and base, base before derived. Keep that order when adding one.
        Base *all[] = {&value, &map, &rel, &chars, &anim, &base, &derived, &image};
        for (Base *o : all)
            o->writeRecord(a, &table);
        ok &= save(folder, "resources.rec", a);
    }
    return ok ? 0 : 1;
}
