#include "mail/app/DataProtection.h"

#include <windows.h>
// windows.h first: the crypto header needs its types.
#include <wincrypt.h>

namespace {

// Ties the blobs to this use, so that another program's protected data
// does not pass for a password of ours.
const char entropyText[] = "Corvane POP3 password";

DATA_BLOB blobOf(const char *bytes, size_t n)
{
    DATA_BLOB b;
    b.cbData = static_cast<DWORD>(n);
    b.pbData = reinterpret_cast<BYTE *>(const_cast<char *>(bytes));
    return b;
}

bool run(const std::string &in, std::string &out, bool protect)
{
    DATA_BLOB input = blobOf(in.data(), in.size()), entropy = blobOf(entropyText, sizeof entropyText - 1);
    DATA_BLOB output = {0, nullptr};
    const BOOL ok = protect ? CryptProtectData(&input, nullptr, &entropy, nullptr, nullptr,
                                               CRYPTPROTECT_UI_FORBIDDEN, &output)
                            : CryptUnprotectData(&input, nullptr, &entropy, nullptr, nullptr,
                                                 CRYPTPROTECT_UI_FORBIDDEN, &output);
    if (!ok)
        return false;
    out.assign(reinterpret_cast<const char *>(output.pbData), output.cbData);
    SecureZeroMemory(output.pbData, output.cbData);
    LocalFree(output.pbData);
    return true;
}

} // namespace

bool protectForUser(const std::string &plain, std::string &blob) { return run(plain, blob, true); }

bool unprotectForUser(const std::string &blob, std::string &plain) { return run(blob, plain, false); }
