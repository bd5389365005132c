#pragma once
// The album program's framework environment: the Windows one, with the
// album's memory warnings and error box. Nothing is freed on request.
#include "framework/winenv/WGlobalEnv.h"

class LumoroGlobalEnv : public QZ::WGlobalEnv {
public:
    LumoroGlobalEnv();
    ~LumoroGlobalEnv() override;

    // Kind 0, 1 (with the level and the number of levels) or 2; any other
    // kind shows nothing.
    void warnMemory(int kind, int level, int levels) override;
    int releaseMemory(size_t requested) override;
    void showError(const char *text) override;

    // The text of a memory warning as shown (empty for an unknown kind).
    static void formatMemoryWarning(int kind, int level, int levels, char out[100]);

    // Where the boxes go: MessageBoxA owned by the main window with the
    // application's title unless a test replaces it.
    using MessageBoxFn = void (*)(const char *text);
    static MessageBoxFn setMessageBox(MessageBoxFn fn);
};

// The framework as the program starts it over env: its display-tile pool,
// render caches and draft rendering of the vector layer.
void startAlbumFramework(LumoroGlobalEnv &env);
