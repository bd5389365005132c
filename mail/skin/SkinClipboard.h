#pragma once
#include <string>

namespace QZ {
namespace FWindow {

// What the skin's text edit asks of the system clipboard: the plain text
// as CF_TEXT and the one-byte marker of the private format
// "QZCEditTextChip" (registered on first use), which says that the edits'
// program-wide copy buffer holds the attributed characters of that text.
// The Windows tree opens the system's clipboard with the application's
// main window; the host tree keeps a clipboard of its own in the process.
// Tests may install another (none puts the tree's own back).
class SkinClipboard {
public:
    virtual ~SkinClipboard() = default;
    // False when the clipboard cannot be opened (another window holds it).
    virtual bool open() = 0;
    virtual void close() = 0;
    // Empties it and takes ownership (open first).
    virtual void empty() = 0;
    // The text with a NUL added, in a movable zero-filled block.
    virtual void putText(const std::string &bytes) = 0;
    virtual void putMarker() = 0;
    // Whether the private format is on the clipboard (no open needed).
    virtual bool hasMarker() = 0;
    // The CF_TEXT block's bytes (its whole size, NULs included); false when
    // there is none (open first).
    virtual bool getText(std::string &bytes) = 0;
};

SkinClipboard &skinClipboard();
// Returns the one it replaces.
SkinClipboard *setSkinClipboard(SkinClipboard *clipboard);

// The tree's own clipboard.
SkinClipboard &systemSkinClipboard();

} // namespace FWindow
} // namespace QZ
