#pragma once
// The file the storage fuzz targets hand the engine on every run: a
// formatter fixture with blocks patched from the input, written in place
// over one file of this process, in memory where the machine has such a
// folder.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace FuzzFile {

// The fixture's bytes (fixtures/<name>.json, made by the build).
inline std::string load(const char *name)
{
    std::string out;
    const std::string path = std::string(QZ_ADDRESSDB_FIXTURES) + "/" + name + ".qsd";
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) {
        std::fprintf(stderr, "no fixture %s\n", path.c_str());
        std::abort();
    }
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        out.append(buf, n);
    std::fclose(f);
    return out;
}

// Patches of [block, offset high, offset low, length 1-16, bytes] from
// data[at] on; bytes past the file's end are dropped.
inline void patch(std::string &file, const uint8_t *data, size_t size, size_t at)
{
    while (at + 4 <= size) {
        const size_t block = data[at] % (file.size() / 2048);
        const size_t offset = (data[at + 1] << 8 | data[at + 2]) % 2048;
        const size_t n = 1 + data[at + 3] % 16;
        at += 4;
        for (size_t k = 0; k < n && at < size && block * 2048 + offset + k < file.size(); ++k)
            file[block * 2048 + offset + k] = static_cast<char>(data[at++]);
    }
}

class Target {
public:
    explicit Target(const char *stem)
        : m_path(std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/" + stem + "_" +
                 std::to_string(getpid()) + ".qsd")
    {
    }
    ~Target()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
            ::unlink(m_path.c_str());
        }
    }
    Target(const Target &) = delete;
    Target &operator=(const Target &) = delete;

    const std::string &path() const { return m_path; }

    // Gives the file exactly these bytes. Written over the same file and
    // cut to length rather than made anew: a fresh file's pages would be
    // freed and taken again on every run.
    void write(const std::string &bytes)
    {
        if (m_fd < 0)
            m_fd = ::open(m_path.c_str(), O_RDWR | O_CREAT, 0600);
        if (m_fd < 0) {
            std::perror(m_path.c_str());
            std::abort();
        }
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::pwrite(m_fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
            if (n <= 0) {
                std::perror(m_path.c_str());
                std::abort();
            }
            done += static_cast<size_t>(n);
        }
        if (::ftruncate(m_fd, static_cast<off_t>(bytes.size())) != 0) {
            std::perror(m_path.c_str());
            std::abort();
        }
    }

private:
    std::string m_path;
    int m_fd = -1;
};

} // namespace FuzzFile
