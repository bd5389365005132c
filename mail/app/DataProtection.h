#pragma once
#include <string>

// The user's data protection: bytes that only the same user on the same
// machine can read back (Windows' CryptProtectData). Both fail rather than
// throw; a blob that was changed or belongs to someone else does not unprotect.
bool protectForUser(const std::string &plain, std::string &blob);
bool unprotectForUser(const std::string &blob, std::string &plain);
