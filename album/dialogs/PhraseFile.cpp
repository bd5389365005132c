/*
 * Converts between a phrase list and its text, with the byte work kept apart from the file access.
 * Reading loads the whole file before parse splits it; saving builds the whole text before the
 * current writer gets it in one call. That writer is a single pointer shared by all saves, so a
 * replacement stays in force until another is installed.
 */
#include "album/dialogs/PhraseFile.h"

#include "framework/core/Sjis.h"

#include <vector>

namespace PhraseFile {

namespace {

size_t plainWrite(const void *data, size_t size, FILE *file) { return std::fwrite(data, 1, size, file); }

Writer writer = plainWrite;

// "ユーザーリストファイル%sの…に失敗しました。" with the path.
std::string failure(const char *path, const char *what)
{
    return std::string("ユーザーリストファイル") + path + "の" + what + "に失敗しました。";
}

} // namespace

Writer installWriter(Writer w)
{
    Writer previous = writer;
    // Null puts plainWrite back; installing the returned writer undoes the change.
    writer = w ? w : plainWrite;
    return previous;
}

void parse(const uint8_t *bytes, size_t size, QZ::Array<QZ::String> &out)
{
    std::string line;
    // Skipping empty lines also makes CR LF one line end: CR stores the phrase and LF then finds
    // nothing gathered.
    auto end = [&]() {
        if (!line.empty())
            out.append(QZ::String(line.c_str()));
        line.clear();
    };
    for (size_t i = 0; i < size; ++i) {
        const uint8_t b = bytes[i];
        if (QZ::isSjisLeadByte(b)) {
            // The text gathered before the lone lead byte is still stored by the end() after the
            // loop.
            if (i + 1 >= size)
                break;
            line += static_cast<char>(b);
            line += static_cast<char>(bytes[++i]);
        } else if (b == '\r' || b == '\n') {
            end();
        } else {
            line += static_cast<char>(b);
        }
    }
    end();
}

std::string text(const QZ::Array<QZ::String> &phrases)
{
    std::string out;
    for (const QZ::String &p : phrases) {
        out += p.c_str();
        out += "\r\n";
    }
    return out;
}

bool read(const char *path, QZ::Array<QZ::String> &out)
{
    FILE *f = std::fopen(path, "rb");
    if (!f)
        return false;
    std::vector<uint8_t> bytes;
    uint8_t block[4096];
    size_t n;
    while ((n = std::fread(block, 1, sizeof block, f)) > 0)
        bytes.insert(bytes.end(), block, block + n);
    std::fclose(f);
    parse(bytes.data(), bytes.size(), out);
    return true;
}

std::string save(const char *path, const QZ::Array<QZ::String> &phrases)
{
    FILE *f = std::fopen(path, "wb");
    if (!f)
        return failure(path, "作成");
    const std::string all = text(phrases);
    // An empty list never reaches the writer; 0 bytes written equals the text's size, so saving it
    // succeeds and leaves an empty file.
    const size_t written = all.empty() ? 0 : writer(all.data(), all.size(), f);
    // Closing flushes: a full disk may only show there.
    const bool closed = std::fclose(f) == 0;
    if (written != all.size() || !closed)
        return failure(path, "書き込み");
    return std::string();
}

} // namespace PhraseFile
