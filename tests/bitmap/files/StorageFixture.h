#pragma once
#include <cstdint>

namespace QZTest {

// Writes a compound file as the pictures' other writers make them: the
// stream "Image" (a QZF stream of a 20 x 10 RGB picture, with a 644-byte
// information block of the given version unless withBlock is false),
// "Stat" (three texts and a trailing block), and both summary property
// streams (ANSI sets: title and author; manager, company and category).
// False when a structured-storage call fails.
bool writeStorageFixture(const char *path, bool withBlock, int32_t blockVersion);

// The texts it stores (code page 932).
extern const char *const kFixtureTitle;
extern const char *const kFixtureManager;
extern const char *const kFixtureCompany;
extern const char *const kFixtureCategory;

} // namespace QZTest
