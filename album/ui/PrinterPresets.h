#pragma once
// The printer presets run on a job's printer settings after the print
// dialog: the installed printer software's preset call (looked up at run
// time; skipped in a preview and when the software is absent), then the
// other printer library's ModifyDevMode (imported at load time; every job
// and preview).
#include "platform/mfc/win32/AfxWin.h"

#include <cstdint>

// 38 words: 0, 1, 3, 4 are -1, 2 the paper id (-1 without one), 5 is 1,
// the rest 0.
struct EpsonPrinterPreset {
    int32_t words[38];
};
static_assert(sizeof(EpsonPrinterPreset) == 152, "the preset record is 152 bytes");

// The preset for a paper id.
EpsonPrinterPreset makeEpsonPrinterPreset(int paperId);
// 1 without a print info; else runEpsonModifyDevMode on the job's dialog.
int applyEpsonPrinterPreset(CPrintInfo *info, EpsonPrinterPreset *preset, const char *presetPath, int reserved);
// The software's EpsonModifyDevModeEx (dialog, 0, preset, path, 0) for a job
// when "PICSDK.DLL" and "EpsonPrn.dll" load; its result, else 1.
int runEpsonModifyDevMode(CPrintDialog *dialog, BOOL preview, EpsonPrinterPreset *preset, const char *presetPath,
                          int reserved);

// CanonPrn.dll: may rewrite the job's printer settings; its result means
// nothing to the program.
extern "C" __declspec(dllimport) int ModifyDevMode(CPrintInfo *info);
