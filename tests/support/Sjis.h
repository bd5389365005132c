#pragma once
#include <string>

namespace QZTest {

// The code page 932 bytes of a UTF-8 text (write it as a u8 literal), made
// by the system's own converter so that expectations never come from the
// engine's tables. Fails the calling test when the text has no code page 932
// form.
std::string sjis(const char *utf8);

} // namespace QZTest
