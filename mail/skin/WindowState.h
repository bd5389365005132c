#pragma once
#include "framework/core/BuffArc.h"
#include "framework/core/Rect.h"

#include <cstdint>

namespace QZ {
namespace FWindow {

class ScriptValueList;

// State flags of a skinned window.
enum StateFlag : uint32_t {
    StateLoadVariables = 1,
    StateSaveVariables = 2,
    StateLoadLocation = 4,
    StateSaveLocation = 8,
    // As a whole: the flags stored in the window file (their low eight bits).
    StateFromFile = 0x8000000,
};

// What the state file asks of the window: its rectangle (inclusive) and
// moving it.
class StateWindow {
public:
    virtual ~StateWindow() = default;
    // False when the window has no valid rectangle.
    virtual bool getWindowRect(IntRect &rect) = 0;
    virtual void moveWindow(const IntRect &rect) = 0;
};

// Reads a window's state file ("loc,l,t,r,b," and "e", then a variable
// section): with the load-location flag the window moves to the location,
// with the load-variables flag the variables take the stored texts (the
// list is not emptied). A file that cannot be opened, or that ends before
// either of its "e" lines, changes nothing (as if it were missing). The
// saved location, when one is read, goes to location. True when the file
// was taken.
bool loadStateFile(const char *path, uint32_t flags, uint32_t storedFlags, ScriptValueList &variables,
                   StateWindow &window, IntRect *location = nullptr);
// The same over the file's bytes (rewound first).
bool loadStateBytes(BuffArc &bytes, uint32_t flags, uint32_t storedFlags, ScriptValueList &variables,
                    StateWindow &window, IntRect *location = nullptr);
// Writes the state file: the location line with the save-location flag and
// a valid rectangle, "e" CR LF, then the persistent variables with the
// save-variables flag or a second "e" CR LF. The file is written under a
// temporary name and then put in place. False when nothing was asked or
// the file could not be written.
bool saveStateFile(const char *path, uint32_t flags, uint32_t storedFlags, const ScriptValueList &variables,
                   StateWindow &window);

} // namespace FWindow
} // namespace QZ
