/*
 * Keeps one printer's settings and its driver, device and port names, taken from the application's
 * default printer or from a running print job, and answers questions about paper and margins from
 * them. The settings live in a global memory block that the object owns and that copyDevMode
 * replaces; readers lock it briefly and unlock it again. Measurements come from a device context
 * made with these settings where possible, otherwise from the default printer or the driver's
 * paper tables. selectAsAppPrinter goes the other way and hands fresh copies to the application.
 * One of the two filling methods has to succeed before the names mean anything.
 */
#include "album/model/FPrinterInfo.h"

#include <winspool.h>

#include <algorithm>
#include <cstring>
#include <vector>

IMPLEMENT_DYNAMIC(FPrinterInfo, CObject)

namespace {

// The device's physical offset or paper, in 1/100 mm.
void measure(HDC dc, int horizontal, int vertical, int &x, int &y)
{
    // Pixels times 2540 over dots per inch: an offset of 150 pixels at 600 dpi gives 635, or 6.35
    // mm. MulDiv keeps the product in 64 bits and rounds.
    x = ::MulDiv(::GetDeviceCaps(dc, horizontal), 2540, ::GetDeviceCaps(dc, LOGPIXELSX));
    y = ::MulDiv(::GetDeviceCaps(dc, vertical), 2540, ::GetDeviceCaps(dc, LOGPIXELSY));
}

// The driver's paper ids; empty when it reports none.
std::vector<WORD> paperIds(const CString &device, const CString &port)
{
    const int count = ::DeviceCapabilitiesA(device, port, DC_PAPERS, nullptr, nullptr);
    if (count <= 0)
        return {};
    std::vector<WORD> ids(static_cast<size_t>(count));
    // The driver is asked twice, first for the number and then for the ids. A different number the
    // second time discards the list.
    if (::DeviceCapabilitiesA(device, port, DC_PAPERS, reinterpret_cast<char *>(ids.data()), nullptr) != count)
        return {};
    return ids;
}

} // namespace

// Replaces the block in *target with a copy of source and returns its size, 0 on failure. The old
// block is freed first, so *target must be null or an owned handle, must not be source itself, and
// is null after a failure.
uint32_t copyDevMode(HGLOBAL *target, HGLOBAL source)
{
    if (*target)
        ::GlobalFree(*target);
    *target = nullptr;
    if (!source)
        return 0;
    const auto *mode = static_cast<const DEVMODEA *>(::GlobalLock(source));
    if (!mode)
        return 0;
    // The driver's private data follows the public structure directly, so both lengths are needed;
    // copying dmSize alone would lose the driver's own settings.
    const uint32_t size = mode->dmSize + mode->dmDriverExtra;
    HGLOBAL copy = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (void *to = copy ? ::GlobalLock(copy) : nullptr) {
        std::memcpy(to, mode, size);
        ::GlobalUnlock(copy);
        *target = copy;
    } else if (copy) {
        ::GlobalFree(copy);
    }
    ::GlobalUnlock(source);
    return *target ? size : 0;
}

// Builds the names block the print functions expect: four 16-bit words, 8 bytes, then three
// strings with their terminators. Name lengths of 8, 4 and 5 give offsets 8, 17 and 22 and a size
// of 28, the 11 being the header plus three terminators. The caller owns the block.
HGLOBAL makeDevNames(const char *driver, const char *device, const char *port, uint16_t defaultFlag)
{
    const size_t dl = std::strlen(driver), vl = std::strlen(device), pl = std::strlen(port);
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, dl + vl + pl + 11);
    auto *names = block ? static_cast<DEVNAMES *>(::GlobalLock(block)) : nullptr;
    if (!names) {
        if (block)
            ::GlobalFree(block);
        return nullptr;
    }
    names->wDriverOffset = 8;
    names->wDeviceOffset = static_cast<WORD>(dl + 9);
    names->wOutputOffset = static_cast<WORD>(dl + vl + 10);
    names->wDefault = defaultFlag;
    char *base = reinterpret_cast<char *>(names);
    std::memcpy(base + 8, driver, dl + 1);
    std::memcpy(base + dl + 9, device, vl + 1);
    std::memcpy(base + dl + vl + 10, port, pl + 1);
    ::GlobalUnlock(block);
    return block;
}

FPrinterInfo::~FPrinterInfo()
{
    if (devMode_)
        ::GlobalFree(devMode_);
}

bool FPrinterInfo::takeNames(HGLOBAL devNames)
{
    const auto *names = devNames ? static_cast<const DEVNAMES *>(::GlobalLock(devNames)) : nullptr;
    if (!names)
        return false;
    const char *base = reinterpret_cast<const char *>(names);
    // The offsets count characters from the start of the block, hence the char pointer. The
    // strings are copied while the block is still locked.
    driver_ = base + names->wDriverOffset;
    device_ = base + names->wDeviceOffset;
    port_ = base + names->wOutputOffset;
    default_ = names->wDefault;
    ::GlobalUnlock(devNames);
    return true;
}

int FPrinterInfo::initFromDefaultPrinter()
{
    CPrintDialog dialog(FALSE);
    if (!AfxGetApp() || !AfxGetApp()->GetPrinterDeviceDefaults(&dialog.m_pd))
        return 0;
    // The settings are replaced even if the names then cannot be read. The result reports on the
    // names alone; devModeSize_ tells whether settings were copied.
    devModeSize_ = copyDevMode(&devMode_, dialog.m_pd.hDevMode);
    return takeNames(dialog.m_pd.hDevNames) ? 1 : 0;
}

int FPrinterInfo::setFromPrintInfo(CPrintInfo *info)
{
    if (!info || !info->m_pPD->m_pd.hDevMode)
        return 0;
    // The job's own blocks are only read. If the copy fails the previous settings are already
    // gone.
    devModeSize_ = copyDevMode(&devMode_, info->m_pPD->m_pd.hDevMode);
    if (!devModeSize_)
        return 0;
    return takeNames(info->m_pPD->m_pd.hDevNames) ? 1 : 0;
}

// -1 stands for no settings, or for settings whose field mask does not mark the paper id as set.
int FPrinterInfo::getPaperId() const
{
    const auto *mode = devMode_ ? static_cast<const DEVMODEA *>(::GlobalLock(devMode_)) : nullptr;
    if (!mode)
        return -1;
    const int id = (mode->dmFields & DM_PAPERSIZE) ? mode->dmPaperSize : -1;
    ::GlobalUnlock(devMode_);
    return id;
}

// False also means that there are no settings, so it is not proof of landscape.
bool FPrinterInfo::isPortrait() const
{
    const auto *mode = devMode_ ? static_cast<const DEVMODEA *>(::GlobalLock(devMode_)) : nullptr;
    if (!mode)
        return false;
    const bool portrait = mode->dmOrientation == DMORIENT_PORTRAIT;
    ::GlobalUnlock(devMode_);
    return portrait;
}

HDC FPrinterInfo::createDC() const
{
    const auto *mode = devMode_ ? static_cast<const DEVMODEA *>(::GlobalLock(devMode_)) : nullptr;
    // With a null mode the driver's default settings apply. The caller must delete the context.
    HDC dc = ::CreateDCA(driver_, device_, port_, mode);
    if (mode)
        ::GlobalUnlock(devMode_);
    return dc;
}

int FPrinterInfo::getPrintOffset(int &x, int &y) const
{
    // Zeroed first, so a caller that ignores a result of 0 still gets no offset.
    x = y = 0;
    if (HDC dc = createDC()) {
        measure(dc, PHYSICALOFFSETX, PHYSICALOFFSETY, x, y);
        ::DeleteDC(dc);
        return 1;
    }
    CPrintDialog dialog(FALSE);
    HDC dc = AfxGetApp() && AfxGetApp()->GetPrinterDeviceDefaults(&dialog.m_pd) ? dialog.CreatePrinterDC() : nullptr;
    // The application's blocks stay its own.
    dialog.m_pd.hDevMode = dialog.m_pd.hDevNames = nullptr;
    if (!dc)
        return 0;
    measure(dc, PHYSICALOFFSETX, PHYSICALOFFSETY, x, y);
    ::DeleteDC(dc);
    dialog.m_pd.hDC = nullptr;
    if (!isPortrait())
        std::swap(x, y);
    return 1;
}

bool FPrinterInfo::getPaperSize(int &width, int &height) const
{
    if (devMode_) {
        if (HDC dc = createDC()) {
            measure(dc, PHYSICALWIDTH, PHYSICALHEIGHT, width, height);
            ::DeleteDC(dc);
            return true;
        }
    }
    const int count = ::DeviceCapabilitiesA(device_, port_, DC_PAPERNAMES, nullptr, nullptr);
    if (count <= 0)
        return false;
    std::vector<POINT> sizes(static_cast<size_t>(count));
    const std::vector<WORD> ids = paperIds(device_, port_);
    // Ids and sizes are two separate answers of the driver matched by index, so differing counts
    // would pair an id with another paper's size.
    if (ids.size() != sizes.size() ||
        ::DeviceCapabilitiesA(device_, port_, DC_PAPERSIZE, reinterpret_cast<char *>(sizes.data()), nullptr) != count)
        return false;
    // Without settings this is -1, which no unsigned 16-bit id equals, so the search ends in false
    // and leaves width and height alone.
    const int wanted = getPaperId();
    for (size_t i = 0; i < ids.size(); ++i) {
        if (ids[i] != wanted)
            continue;
        // The driver reports tenths of a millimetre, the result is in hundredths: A4 comes as 2100
        // by 2970 and becomes 21000 by 29700. The table is upright, so the sides change places
        // unless the settings say portrait.
        const int a = sizes[i].x * 10, b = sizes[i].y * 10;
        width = isPortrait() ? a : b;
        height = isPortrait() ? b : a;
        return true;
    }
    return false;
}

int FPrinterInfo::setPaperId(int id)
{
    auto *mode = id >= 0 && devMode_ ? static_cast<DEVMODEA *>(::GlobalLock(devMode_)) : nullptr;
    if (!mode)
        return 0;
    mode->dmPaperSize = static_cast<short>(id);
    // An explicit length and width can override the paper id, so the old ones are cleared.
    mode->dmPaperLength = 0;
    mode->dmPaperWidth = 0;
    ::GlobalUnlock(devMode_);
    return 1;
}

// Works on a copy of the settings, so that correcting an unsupported paper leaves this object's
// own settings as they were. Returns 0 without touching the application's printer when there are
// no settings, no paper list or no memory.
int FPrinterInfo::selectAsAppPrinter(CWnd *owner)
{
    HGLOBAL copy = nullptr;
    const uint32_t size = copyDevMode(&copy, devMode_);
    if (!size)
        return 0;
    const std::vector<WORD> ids = paperIds(device_, port_);
    if (ids.empty()) {
        ::GlobalFree(copy);
        return 0;
    }
    auto *mode = static_cast<DEVMODEA *>(::GlobalLock(copy));
    bool supported = false;
    for (WORD id : ids)
        supported = supported || id == static_cast<WORD>(mode->dmPaperSize);
    if (!supported) {
        // The printer's first paper, or its default settings' paper.
        mode->dmPaperSize = static_cast<short>(ids[0]);
        HANDLE printer = nullptr;
        if (::OpenPrinterA(const_cast<char *>(static_cast<const char *>(device_)), &printer, nullptr)) {
            // A buffer size of 0 asks for the size needed, which includes the driver's private
            // data and so is known only to the driver.
            const LONG need =
                ::DocumentPropertiesA(owner ? owner->m_hWnd : nullptr, printer, const_cast<char *>(static_cast<const char *>(device_)),
                                      nullptr, nullptr, 0);
            if (need > 0) {
                std::vector<char> buffer(static_cast<size_t>(need));
                auto *defaults = reinterpret_cast<DEVMODEA *>(buffer.data());
                if (::DocumentPropertiesA(owner ? owner->m_hWnd : nullptr, printer,
                                          const_cast<char *>(static_cast<const char *>(device_)), defaults, nullptr,
                                          DM_OUT_BUFFER) == IDOK) {
                    // The smaller of the two sizes is copied, because the block was allocated for
                    // the old settings. If it holds 220 bytes and the defaults claim 156 + 100,
                    // the driver part is cut to 64 below.
                    std::memcpy(mode, defaults, std::min<size_t>(size, buffer.size()));
                    // The header never claims more than the block holds.
                    if (mode->dmSize + mode->dmDriverExtra > size)
                        mode->dmDriverExtra = static_cast<WORD>(size > mode->dmSize ? size - mode->dmSize : 0);
                    mode->dmFields |= DM_PAPERSIZE;
                    mode->dmPaperSize = defaults->dmPaperSize;
                    mode->dmPaperLength = defaults->dmPaperLength;
                    mode->dmPaperWidth = defaults->dmPaperWidth;
                }
            }
            ::ClosePrinter(printer);
        }
    }
    ::GlobalUnlock(copy);
    HGLOBAL names = makeDevNames(driver_, device_, port_, default_);
    if (!names) {
        ::GlobalFree(copy);
        return 0;
    }
    // Both blocks now belong to the application and must not be freed here; TRUE has it free the
    // ones it held before.
    AfxGetApp()->SelectPrinter(names, copy, TRUE);
    return 1;
}
