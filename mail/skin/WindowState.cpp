/*
 * Loads and saves a window's position and script variables as one small text file. Loading reads
 * the whole file into memory and parses both sections before anything is applied, so a truncated
 * file leaves window and variables alone. Saving builds the complete content in a buffer before
 * replacing the file.
 */
#include "mail/skin/WindowState.h"

#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "mail/skin/ScriptValueList.h"
#include "mail/skin/SkinFile.h"
#include "platform/mfc/Exception.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace QZ {
namespace FWindow {

namespace {

// StateFromFile counts only when it is the entire value, not when combined with other bits. The
// result is at most 0xFF in that case, so resolving again in loadStateBytes changes nothing.
uint32_t effective(uint32_t flags, uint32_t stored) { return flags == StateFromFile ? (stored & 0xFF) : flags; }

} // namespace

bool loadStateFile(const char *path, uint32_t flags, uint32_t storedFlags, ScriptValueList &variables,
                   StateWindow &window, IntRect *location)
{
    flags = effective(flags, storedFlags);
    if (!(flags & (StateLoadVariables | StateLoadLocation)) || !path || !*path || !canOpenFile(path))
        return false;
    BuffArc bytes(0, 65536);
    try {
        readWholeFile(path, bytes);
    } catch (CException *e) {
        // MFC exceptions are caught by pointer, and the handler must release them with Delete.
        e->Delete();
        return false;
    }
    return loadStateBytes(bytes, flags, storedFlags, variables, window, location);
}

bool loadStateBytes(BuffArc &bytes, uint32_t flags, uint32_t storedFlags, ScriptValueList &variables,
                    StateWindow &window, IntRect *location)
{
    flags = effective(flags, storedFlags);
    bytes.seek(0);
    std::vector<std::string> lines;
    int variablesAt = 0;
    try {
        lines = readLinesUntilE(bytes);
        // Remembered because the trial read below moves the position past the variables.
        variablesAt = bytes.tell();
        // A file cut before its variables' "e" is taken as missing.
        ScriptValueList scratch;
        scratch.readText(bytes, false);
    } catch (Err) {
        return false;
    }
    for (const std::string &line : lines) {
        Array<String> pieces;
        splitText(pieces, line.c_str(), ',');
        // The count is tested before pieces[0] is touched; five pieces are "loc" and the four
        // coordinates.
        if (!(flags & StateLoadLocation) || pieces.count < 5 || std::strcmp(pieces[0].c_str(), "loc") != 0)
            continue;
        bool complete = true;
        for (int i = 1; i <= 4; ++i)
            complete = complete && !pieces[i].isEmpty();
        if (!complete)
            continue;
        const IntRect r(std::atoi(pieces[1].text), std::atoi(pieces[2].text), std::atoi(pieces[3].text),
                        std::atoi(pieces[4].text));
        if (location)
            *location = r;
        // With several complete "loc" lines the window moves for each, and the last one stays in
        // location.
        window.moveWindow(r);
    }
    if (flags & StateLoadVariables) {
        // Second pass over the same section, this time into the caller's list.
        bytes.seek(variablesAt);
        variables.readText(bytes, false);
    }
    return true;
}

bool saveStateFile(const char *path, uint32_t flags, uint32_t storedFlags, const ScriptValueList &variables,
                   StateWindow &window)
{
    flags = effective(flags, storedFlags);
    if (!(flags & (StateSaveVariables | StateSaveLocation)) || !path || !*path)
        return false;
    BuffArc out(1000, 65536);
    IntRect r;
    // Without a valid rectangle only the "loc" line is dropped; the rest is still written.
    if ((flags & StateSaveLocation) && window.getWindowRect(r) && r.isValid()) {
        char line[80];
        // Four numbers of up to 11 characters with their commas, "loc," and CR LF make at most 54
        // characters, so the line always fits.
        const int n = std::snprintf(line, sizeof line, "loc,%d,%d,%d,%d,\r\n", r.left, r.top, r.right, r.bottom);
        out.write(line, n);
    }
    out.write("e\r\n", 3);
    // The second section is written even when variables are not saved, because loading rejects a
    // file that lacks its closing "e".
    if (flags & StateSaveVariables)
        variables.writeText(out, false);
    else
        out.write("e\r\n", 3);
    return writeFileReplacing(path, out);
}

} // namespace FWindow
} // namespace QZ
