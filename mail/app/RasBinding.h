#pragma once
// The dial-up library, bound at run time: the phone book's entry names.
#include "framework/core/Array.h"
#include "framework/core/String.h"

#include <windows.h>

class RasBinding {
public:
    RasBinding() = default;
    ~RasBinding() { unload(); }
    RasBinding(const RasBinding &) = delete;
    RasBinding &operator=(const RasBinding &) = delete;

    // False when the library or its entry listing is missing.
    bool load();
    void unload();
    // Appends the phone book's entry names in its order; false when the
    // listing fails (nothing appended).
    bool listEntries(QZ::Array<QZ::String> &out);

private:
    HMODULE ras_ = nullptr;
    FARPROC enumEntries_ = nullptr;
};
