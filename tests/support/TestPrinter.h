#pragma once
// Windows tests only: a PostScript printer of the prefix (Wine's PostScript
// driver over tests/data/print/qzfile.ppd, A4 and Letter at 300 dpi with
// 4 mm margins) whose jobs land in a file the test names.
#include <string>

namespace QZTest {

extern const char kTestPrinterName[];

// Registers the printer once per prefix (print processor, driver, port,
// printer) and makes it the default; its next jobs go to `outputFile` (a
// path as the test names it; empty leaves them where they went). False when
// the spooler refused a step.
bool installFilePrinter(const std::string &outputFile);

} // namespace QZTest
