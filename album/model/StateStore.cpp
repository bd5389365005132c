/*
 * Keeps a list of heap records, each an id with a screen position and an optional data block, and
 * converts that list and the colour lists to and from their binary files. Storing a position or a
 * block looks the id up first and appends a record only when there is none, so both share one
 * record. The readers check the header, then hold each count and size to the bytes left before
 * they loop or allocate. Records own their blocks and stay in place until clear, so a pointer from
 * find is valid until then.
 */
#include "album/model/StateStore.h"

#include "framework/core/ARCBase.h"

#include <cstring>

namespace {

constexpr int kHeaderSize = 32;
constexpr int kRecordHead = 16;  // id, x, y, size
constexpr int kColourEntry = 12; // three int32
// Dialog state blocks are a few hundred bytes; this bounds a damaged size.
constexpr int kDialogBlockLimit = 65536;

// Asked after a count or size has been read, so the bytes of that number are no longer included.
int64_t remaining(QZ::ARCBase &archive, int64_t length) { return length - archive.tell(); }

bool readHeader(QZ::ARCBase &archive, const char *tag)
{
    uint8_t expected[kHeaderSize], header[kHeaderSize];
    makeAlbumFileHeader(tag, expected);
    // Bytes 18 to 31 are read to move past them but are not compared.
    archive.readExact(header, kHeaderSize);
    // The first 16 bytes and the version, exactly.
    return std::memcmp(header, expected, 18) == 0;
}

void writeHeader(QZ::ARCBase &archive, const char *tag)
{
    uint8_t header[kHeaderSize];
    makeAlbumFileHeader(tag, header);
    archive.write(header, kHeaderSize);
}

} // namespace

void makeAlbumFileHeader(const char *tag, uint8_t header[32])
{
    // Clearing first supplies the padding: byte 7 after the name and the unused end of the tag
    // field. A tag of eight characters fills bytes 8 to 15 with no terminator.
    std::memset(header, 0, 32);
    std::memcpy(header, "Morlang", 7);
    std::strncpy(reinterpret_cast<char *>(header) + 8, tag, 8);
    header[16] = 0x01;
    header[17] = 0x00;
}

StateStore::StateStore() : stateLoaded_(false), colourLoaded_(false) {}

StateStore::~StateStore() { clear(); }

void StateStore::clear()
{
    for (int i = records_.count - 1; i >= 0; --i) {
        delete[] records_[i]->data;
        delete records_[i];
    }
    records_.removeAll();
}

int StateStore::maxBlockSize(int32_t id)
{
    switch (id) {
    case 128: return 280; // the main window's placement record
    case 149: return 16;  // the parts palette's rectangle
    default: return kDialogBlockLimit;
    }
}

StateStore::Record *StateStore::find(int32_t id)
{
    // A file may repeat an id, since the reader appends without looking it up. The first record
    // answers here; later ones are still written back.
    for (int i = 0; i < records_.count; ++i)
        if (records_[i]->id == id)
            return records_[i];
    return nullptr;
}

const StateStore::Record *StateStore::find(int32_t id) const { return const_cast<StateStore *>(this)->find(id); }

StateStore::Record *StateStore::append(int32_t id, int32_t x, int32_t y)
{
    Record *r = new Record{id, x, y, 0, nullptr};
    records_.append(r);
    return r;
}

void StateStore::storeState(int32_t id, const void *bytes, int size)
{
    Record *r = find(id);
    if (!r)
        r = append(id, kNoPosition, kNoPosition);
    // The copy is made before the old block is freed, so bytes may point into the record's own
    // data, and a failed allocation leaves the old block in place.
    uint8_t *copy = nullptr;
    if (bytes && size > 0) {
        copy = new uint8_t[size];
        std::memcpy(copy, bytes, size);
    }
    delete[] r->data;
    r->data = copy;
    r->size = copy ? size : 0;
}

bool StateStore::findState(int32_t id, const uint8_t *&data, int &size) const
{
    const Record *r = find(id);
    if (!r || !r->data || r->size <= 0) {
        data = nullptr;
        size = 0;
        return false;
    }
    // The caller gets the record's own block, valid until it is replaced or the store is cleared.
    data = r->data;
    size = r->size;
    return true;
}

void StateStore::storePosition(int32_t id, int32_t x, int32_t y)
{
    Record *r = find(id);
    if (!r)
        r = append(id, x, y);
    r->x = x;
    r->y = y;
}

bool StateStore::readStateFile(QZ::ARCBase &archive, int64_t length)
{
    if (!readHeader(archive, "lmdd"))
        return false;
    const int32_t n = archive.readInt32();
    // A file of 100 bytes has 64 left after the header and the count, so a count above 4 is
    // refused.
    if (n < 0 || n > remaining(archive, length) / kRecordHead)
        return false;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t id = archive.readInt32();
        const int32_t x = archive.readInt32();
        const int32_t y = archive.readInt32();
        const int32_t size = archive.readInt32();
        // Checked before the allocation: id 149 may hold 16 bytes, so a size of 17 ends the
        // reading even when the file has that many.
        if (size < 0 || size > maxBlockSize(id) || size > remaining(archive, length))
            return false;
        uint8_t *data = nullptr;
        if (size > 0) {
            data = new uint8_t[size];
            try {
                archive.readExact(data, size);
            } catch (...) {
                delete[] data;
                throw;
            }
        }
        // Appended once its block is complete, so a stop half-way leaves whole records in the
        // store.
        Record *r = append(id, x, y);
        r->size = size;
        r->data = data;
    }
    return true;
}

void StateStore::writeStateFile(QZ::ARCBase &archive) const
{
    writeHeader(archive, "lmdd");
    archive.writeInt32(records_.count);
    for (int i = 0; i < records_.count; ++i) {
        const Record &r = *records_[i];
        archive.writeInt32(r.id);
        archive.writeInt32(r.x);
        archive.writeInt32(r.y);
        // A record without data is written with size 0, which the reader turns back into a null
        // block.
        if (r.size > 0 && r.data) {
            archive.writeInt32(r.size);
            archive.write(r.data, r.size);
        } else {
            archive.writeInt32(0);
        }
    }
}

bool StateStore::readColourFile(QZ::ARCBase &archive, int64_t length, QZ::Array<QZ::WRGBColor> &palette,
                                QZ::Array<float> &widths)
{
    if (!readHeader(archive, "lmcp"))
        return false;
    const int32_t colours = archive.readInt32();
    if (colours < 0 || colours > remaining(archive, length) / kColourEntry)
        return false;
    for (int32_t i = 0; i < colours; ++i) {
        // The low 16 bits of each word; the fourth word is full.
        const uint16_t r = static_cast<uint16_t>(archive.readInt32());
        const uint16_t g = static_cast<uint16_t>(archive.readInt32());
        const uint16_t b = static_cast<uint16_t>(archive.readInt32());
        // Colours go straight into the caller's list, behind what it already holds, and are not
        // taken back when a later check fails.
        palette.append(QZ::WRGBColor(r, g, b, 0xFFFF));
    }
    const int32_t count = archive.readInt32();
    if (count < 0 || count > remaining(archive, length) / 4)
        return false;
    for (int32_t i = 0; i < count; ++i) {
        // The word is copied bit for bit, not converted: 0x3F800000 becomes 1.0.
        const uint32_t bits = static_cast<uint32_t>(archive.readInt32());
        float w;
        std::memcpy(&w, &bits, sizeof w);
        widths.append(w);
    }
    return true;
}

void StateStore::writeColourFile(QZ::ARCBase &archive, const QZ::Array<QZ::WRGBColor> &palette,
                                 const QZ::Array<float> &widths)
{
    writeHeader(archive, "lmcp");
    archive.writeInt32(palette.count);
    for (int i = 0; i < palette.count; ++i) {
        // The fourth channel is not stored; the reader sets it to 0xFFFF.
        archive.writeInt32(palette[i].red);
        archive.writeInt32(palette[i].green);
        archive.writeInt32(palette[i].blue);
    }
    archive.writeInt32(widths.count);
    for (int i = 0; i < widths.count; ++i)
        archive.writeFloat(widths[i]);
}
