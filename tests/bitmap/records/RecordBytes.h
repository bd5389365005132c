#pragma once
// Bitmap records as byte strings for the record tests: written at a version
// (and level), read back, the fixtures, and words at an offset.
#include "framework/bitmap/base/FBitmap.h"
#include "framework/core/BuffArc.h"
#include "tests/support/TestPaths.h"

#include <cstring>
#include <memory>
#include <string>

namespace QZ {
class Progress;
}

namespace RecordBytes {

inline std::string recordOf(QZ::FBitmap &b, int version, int level = -1)
{
    QZ::BuffArc arc;
    arc.version = version;
    arc.level = level;
    b.save(arc, nullptr, nullptr, nullptr);
    return std::string(reinterpret_cast<const char *>(arc.data()), static_cast<size_t>(arc.size()));
}

// Reads one record; consumed, when given, receives the bytes read.
inline std::unique_ptr<QZ::FBitmap> readBack(const std::string &bytes, int version, QZ::Progress *progress,
                                             int *consumed = nullptr)
{
    QZ::BuffArc arc;
    arc.version = version;
    arc.write(bytes.data(), static_cast<int>(bytes.size()));
    arc.seek(0);
    std::unique_ptr<QZ::FBitmap> b(QZ::FBitmap::createFromRecord(arc, progress, nullptr));
    if (consumed)
        *consumed = arc.tell();
    return b;
}

inline std::unique_ptr<QZ::FBitmap> readBack(const std::string &bytes, int version, int *consumed = nullptr)
{
    return readBack(bytes, version, nullptr, consumed);
}

inline std::string fixture(const std::string &name)
{
    return QZTest::readFileBytes(QZTest::fixturePath("records/" + name));
}

inline int32_t wordAt(const std::string &s, size_t at)
{
    int32_t v;
    std::memcpy(&v, s.data() + at, 4);
    return v;
}

} // namespace RecordBytes
