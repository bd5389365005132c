#pragma once
// The system clipboard as the decorated text's copy and paste use it: the
// private marker "Morlang::FHText::Flag::ThereadID%d" (with the main
// thread's identifier) and CF_TEXT. The Windows clipboard on the Windows
// tree (win32/EditorClipboardWin.cpp); a clipboard of the process on the
// host tree (host/EditorClipboardHost.cpp).
#include <string>

class EditorClipboard {
public:
    virtual ~EditorClipboard() = default;
    // Opens the clipboard with the main window as owner; false when another
    // holds it.
    virtual bool open() = 0;
    virtual void close() = 0;
    // While open: empties it and takes ownership; puts the marker (a 4-byte
    // block of zeros); puts a zero-terminated Shift-JIS text; reads the text
    // (false without one).
    virtual void empty() = 0;
    virtual void putMarker() = 0;
    virtual void putText(const std::string &text) = 0;
    virtual bool getText(std::string &text) = 0;
    // Without opening it: whether the marker or a text is there.
    virtual bool hasMarker() = 0;
    virtual bool hasText() = 0;

    static EditorClipboard *current();
    // Installs a clipboard (none: the tree's own) and returns the one before.
    static EditorClipboard *install(EditorClipboard *clipboard);
};

EditorClipboard *defaultEditorClipboard();
