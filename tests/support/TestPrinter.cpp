/*
 * Registers a PostScript printer with the spooler and points its port at a file. The output file
 * is a per-user registry value under the port's name, so a later call can redirect the jobs
 * without registering anything again. Registration runs only when the printer cannot be opened,
 * and adds the printer last, because its record names the port, the driver and the print
 * processor. At the end the printer becomes the default.
 */
#include "tests/support/TestPrinter.h"

#include "tests/support/TestPaths.h"

#include <windows.h>
#include <winspool.h>

namespace QZTest {

const char kTestPrinterName[] = "QZ File Printer";

namespace {

const char kPort[] = "QZFILE:";

// The spooler writes a port's jobs to the Unix file its setting names.
std::string unixPath(const std::string &path)
{
    using ToUnix = char *(CDECL *)(LPCWSTR);
    // Wine's kernel32 exports this function and Windows' own does not, so it is looked up at run
    // time. Without it, or when a conversion fails, the path comes back unchanged.
    auto toUnix = reinterpret_cast<ToUnix>(
        reinterpret_cast<void *>(::GetProcAddress(::GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    wchar_t wide[MAX_PATH];
    if (!toUnix || !::MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH))
        return path;
    char *name = toUnix(wide);
    if (!name)
        return path;
    // The name lies on the process heap and is the caller's to free, so it is copied before
    // HeapFree.
    std::string result(name);
    ::HeapFree(::GetProcessHeap(), 0, name);
    return result;
}

bool setValue(HKEY root, const char *key, const char *name, const std::string &value)
{
    HKEY k;
    if (::RegCreateKeyA(root, key, &k) != ERROR_SUCCESS)
        return false;
    // The size of a REG_SZ value counts its closing zero, hence the + 1; an empty value is stored
    // as one byte.
    const bool ok = ::RegSetValueExA(k, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(value.c_str()),
                                     static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
    ::RegCloseKey(k);
    return ok;
}

bool printerExists()
{
    HANDLE printer = nullptr;
    if (!::OpenPrinterA(const_cast<char *>(kTestPrinterName), &printer, nullptr))
        return false;
    ::ClosePrinter(printer);
    return true;
}

// Print processor, driver (over the PPD), port and printer.
bool registerPrinter()
{
    if (!setValue(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows NT\\CurrentVersion\\Ports", kPort, ""))
        return false;
    // The driver's data file (the PPD) is looked up in the driver folder.
    char folder[MAX_PATH];
    DWORD needed = 0;
    if (!::GetPrinterDriverDirectoryA(nullptr, nullptr, 1, reinterpret_cast<BYTE *>(folder), sizeof folder, &needed))
        return false;
    const std::string ppd = std::string(folder) + "\\qzfile.ppd";
    if (!::CopyFileA(fixturePath("print\\qzfile.ppd").c_str(), ppd.c_str(), FALSE))
        return false;
    ::AddPrintProcessorA(nullptr, nullptr, const_cast<char *>("winprint.dll"), const_cast<char *>("winprint"));
    DRIVER_INFO_3A driver = {};
    driver.cVersion = 3;
    driver.pName = const_cast<char *>(kTestPrinterName);
    driver.pDriverPath = const_cast<char *>("wineps.drv");
    driver.pConfigFile = const_cast<char *>("wineps.drv");
    driver.pDataFile = const_cast<char *>("qzfile.ppd");
    driver.pDefaultDataType = const_cast<char *>("RAW");
    if (!::AddPrinterDriverExA(nullptr, 3, reinterpret_cast<BYTE *>(&driver), APD_COPY_NEW_FILES))
        return false;
    PRINTER_INFO_2A info = {};
    info.pPrinterName = const_cast<char *>(kTestPrinterName);
    info.pPortName = const_cast<char *>(kPort);
    info.pDriverName = const_cast<char *>(kTestPrinterName);
    info.pPrintProcessor = const_cast<char *>("winprint");
    info.pDatatype = const_cast<char *>("RAW");
    info.Attributes = PRINTER_ATTRIBUTE_LOCAL;
    HANDLE printer = ::AddPrinterA(nullptr, 2, reinterpret_cast<BYTE *>(&info));
    if (!printer)
        return false;
    ::ClosePrinter(printer);
    return true;
}

} // namespace

// The spooler setting is written whenever a file is named, even if the printer is already there.
// After a failed registration the second printerExists() accepts a printer that another program
// has added in between.
bool installFilePrinter(const std::string &outputFile)
{
    if (!outputFile.empty() &&
        !setValue(HKEY_CURRENT_USER, "Software\\Wine\\Printing\\Spooler", kPort, unixPath(outputFile)))
        return false;
    // Test programs running side by side may register it at the same time.
    if (!printerExists() && !registerPrinter() && !printerExists())
        return false;
    return ::SetDefaultPrinterA(kTestPrinterName) != FALSE;
}

} // namespace QZTest
