#pragma once
// The album program's printer: the names, default flag and DEVMODE of the
// printer a job or the print panel chose, and what the sheet layout asks of
// it (paper size and printable-area offset in 1/100 mm). The application
// holds one (CLumoroApp::getPrinterInfo). User-interface thread only.
#include "platform/mfc/win32/AfxWin.h"

#include <cstdint>

class FPrinterInfo : public CObject {
    DECLARE_DYNAMIC(FPrinterInfo)
public:
    FPrinterInfo() = default;
    ~FPrinterInfo() override;
    FPrinterInfo(const FPrinterInfo &) = delete;
    FPrinterInfo &operator=(const FPrinterInfo &) = delete;

    // 1 when the application's default printer was taken, else 0.
    int initFromDefaultPrinter();
    // The printer of a job's print dialog; 0 without one, without a DEVMODE
    // or when its blocks cannot be read.
    int setFromPrintInfo(CPrintInfo *info);

    // dmPaperSize when the DEVMODE marks it, else -1.
    int getPaperId() const;
    bool isPortrait() const;
    // The printable area's offset from the paper's corner; 0 (and 0, 0)
    // without any printer DC.
    int getPrintOffset(int &x, int &y) const;
    // The physical paper; false (the outputs untouched) when neither a DC
    // nor the driver's paper list gives it.
    bool getPaperSize(int &width, int &height) const;
    // The paper of the DEVMODE (its length and width cleared); 0 for a
    // negative id or without a DEVMODE.
    int setPaperId(int id);
    // The record becomes the application's printer (CWinApp::SelectPrinter),
    // a paper the printer lacks replaced by its default; 0 without a DEVMODE
    // or when the driver lists no papers.
    int selectAsAppPrinter(CWnd *owner);

    const CString &driverName() const { return driver_; }
    const CString &deviceName() const { return device_; }
    const CString &portName() const { return port_; }
    uint16_t defaultFlag() const { return default_; }
    HGLOBAL devMode() const { return devMode_; }
    uint32_t devModeSize() const { return devModeSize_; }

private:
    // Names and flag from a DEVNAMES block; false when it cannot be locked.
    bool takeNames(HGLOBAL devNames);
    HDC createDC() const;

    CString driver_, device_, port_;
    uint16_t default_ = 0;
    HGLOBAL devMode_ = nullptr;
    uint32_t devModeSize_ = 0;
};

// Replaces *target (freed first) by a new zeroed movable block holding a copy
// of the source DEVMODE (dmSize + dmDriverExtra bytes); its size. Without a
// source *target is cleared and 0 returned.
uint32_t copyDevMode(HGLOBAL *target, HGLOBAL source);
// A DEVNAMES block of the three names and the default flag: driver at 8,
// device after it, port after that, each NUL-terminated.
HGLOBAL makeDevNames(const char *driver, const char *device, const char *port, uint16_t defaultFlag);
