// The parts of the open dialog that need no window: the type filter built
// from an option set, and the split of the dialog's multi-selection answer.
#include "platform/imagelib/Dialog.h"

namespace qzimg {

std::string dialogFilter(const ImageLIB::DLGOPT &o)
{
    // First every readable type together, then each type alone.
    std::string all, each;
    for (const ImageLIB::FileType &t : o.types) {
        if (!(t.caps & ImageLIB::CapLoad) || t.ext.empty())
            continue;
        std::string patterns = "*." + t.ext;
        for (const std::string &a : t.aliases)
            patterns += ";*." + a;
        if (!all.empty())
            all += ';';
        all += patterns;
        each += t.description + " (" + patterns + ")";
        each.push_back('\0');
        each += patterns;
        each.push_back('\0');
    }
    std::string f = "画像ファイル";
    f.push_back('\0');
    f += all.empty() ? "*.*" : all;
    f.push_back('\0');
    f += each;
    f += "すべてのファイル (*.*)";
    f.push_back('\0');
    f += "*.*";
    f.push_back('\0');
    f.push_back('\0');
    return f;
}

std::vector<std::string> splitSelection(const char *buf, size_t size)
{
    // "folder\0name\0name\0\0" for several files, "path\0\0" for one.
    std::vector<std::string> parts;
    size_t i = 0;
    while (i < size && buf[i]) {
        size_t j = i;
        while (j < size && buf[j])
            ++j;
        parts.emplace_back(buf + i, j - i);
        i = j + 1;
    }
    if (parts.size() <= 1)
        return parts;
    std::vector<std::string> paths;
    std::string folder = parts[0];
    if (!folder.empty() && folder.back() != '\\')
        folder += '\\';
    for (size_t k = 1; k < parts.size(); ++k)
        paths.push_back(folder + parts[k]);
    return paths;
}

} // namespace qzimg
