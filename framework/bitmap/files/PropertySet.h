#pragma once
// Property sets in the serialised form of OLE structured storage: a header
// (byte order, format, originating system, class identifier, section count),
// a list of sections (format identifier and offset), each section a size,
// a property count, identifier and offset pairs and typed values. Read from
// a stream's bytes; built and changed in memory; never written back.
//
// Every count, offset and length is checked against the stream: a read
// answers FALSE on short or out-of-range data or an unsupported type, and
// keeps what was read so far.
#include "platform/mfc/Afx.h"

#include <cstdint>
#include <vector>

// A format or class identifier in its stored byte order.
struct PropFormatId {
    uint8_t bytes[16];
    bool operator==(const PropFormatId &o) const;
    bool operator!=(const PropFormatId &o) const { return !(*this == o); }
};
extern const PropFormatId kFmtIdSummaryInformation;
extern const PropFormatId kFmtIdDocSummaryInformation;

// The bytes of one stream and a read position in them.
class PropertyStream {
public:
    PropertyStream(const uint8_t *data, int size) : data_(data), size_(size), position_(0) {}
    int tell() const { return position_; }
    int size() const { return size_; }
    // FALSE outside 0..size.
    BOOL seek(int position);
    // Exactly n bytes, or FALSE and nothing moved.
    BOOL read(void *out, int n);
    BOOL readLong(int32_t *out);
    // Bytes left after the position, and where they start.
    int remaining() const { return size_ - position_; }
    const uint8_t *here() const { return data_ + position_; }

private:
    const uint8_t *data_;
    int size_;
    int position_;
};

class CProperty : public CObject {
public:
    CProperty();
    CProperty(int32_t id, const void *value, int32_t type);

    // Stores value of type (a string type takes a plain 8-bit or wide
    // string; a vector its element count first). A null value or type 0
    // stores nothing and answers TRUE; an unsupported type FALSE.
    BOOL setValue(const void *value, int32_t type);
    // The stored bytes after the type word (none when empty).
    const void *getValue() const { return value.empty() ? nullptr : value.data(); }
    int getValueSize() const { return static_cast<int>(value.size()); }
    // The type word and the value at the stream's position.
    BOOL readFromStream(PropertyStream &stream);

    int32_t id;
    int32_t type;
    std::vector<uint8_t> value;
};

class CPropertySection : public CObject {
public:
    CPropertySection();
    explicit CPropertySection(const PropFormatId &fmtid);
    ~CPropertySection() override;
    CPropertySection(const CPropertySection &) = delete;
    CPropertySection &operator=(const CPropertySection &) = delete;

    // The section at the stream's position; properties are appended.
    BOOL readFromStream(PropertyStream &stream);
    // The dictionary (identifier 0) at the stream's position.
    BOOL readDictionary(PropertyStream &stream);
    // Adds the upper-cased name unless present.
    void addName(const char *name, int32_t id);
    CProperty *findProperty(int32_t id) const;
    // Replaces an existing identifier's value or appends a property.
    BOOL setProperty(int32_t id, const void *value, int32_t type);
    // The value's bytes and their size, or none.
    const void *getPropertyValue(int32_t id, int *size) const;
    void removeAll();

    PropFormatId fmtid;
    int32_t sectionSize;
    int32_t propertyCount;
    CObList properties; // of CProperty, owned
    CMapStringToPtr names;
    CString name;
};

class CPropertySet : public CObject {
public:
    CPropertySet();
    ~CPropertySet() override;
    CPropertySet(const CPropertySet &) = delete;
    CPropertySet &operator=(const CPropertySet &) = delete;

    // The set at the stream's position (the set is emptied first).
    BOOL readFromStream(PropertyStream &stream);
    // Reads the set from a whole stream's bytes and makes the section of
    // fmtid current; TRUE when it exists.
    BOOL readFromBytes(const uint8_t *data, int size, const PropFormatId &fmtid);
    CPropertySection *findSection(const PropFormatId &fmtid) const;
    // Finds or appends a section.
    CPropertySection *addSection(const PropFormatId &fmtid);
    void setFormat(uint16_t f) { format = f; }
    void setOSVersion(uint32_t v) { osVersion = v; }
    void setClassID(const PropFormatId &c) { classId = c; }
    void removeAll();

    // A fresh document-summary set: byte order 0xFFFE, format 0, the system
    // version, class identifier kFmtIdSummaryInformation, one section
    // kFmtIdDocSummaryInformation made current, properties 14, 15 and 2 as
    // empty 8-bit strings.
    void initDocSummary();
    // The current section's 8-bit string property (type 30 or 8), empty
    // when missing.
    CString getProperty14() const { return getString(14); }
    CString getProperty15() const { return getString(15); }
    CString getProperty2() const { return getString(2); }
    void setProperty14(const char *s) { setString(14, s); }
    void setProperty15(const char *s) { setString(15, s); }
    void setProperty2(const char *s) { setString(2, s); }

    uint16_t byteOrder;
    uint16_t format;
    uint32_t osVersion;
    PropFormatId classId;
    int32_t sectionCount;
    CObList sections; // of CPropertySection, owned
    CPropertySection *current;

private:
    CString getString(int32_t id) const;
    void setString(int32_t id, const char *s);
};
