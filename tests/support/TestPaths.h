#pragma once
#include <string>

namespace QZTest {

// Full path of a fixture file below tests/data, usable by the program under
// test (a drive path under Wine, where the working directory differs).
std::string fixturePath(const std::string &name);
// A file of a folder of the source or build tree (a Unix path), as the
// program under test names it (a drive path under Wine).
std::string treePath(const std::string &folder, const std::string &name);

// A fresh, empty temporary folder for one test; removed with its files by the
// destructor.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::string &path() const { return path_; }
    // path() joined with a file name.
    std::string file(const std::string &name) const;

private:
    std::string path_;
};

bool fileExists(const std::string &path);
std::string readFileBytes(const std::string &path);
void writeFileBytes(const std::string &path, const std::string &bytes);

} // namespace QZTest
