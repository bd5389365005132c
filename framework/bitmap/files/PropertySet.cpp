/*
 * Parses serialised property sets into sections and typed properties, and lets callers look up and
 * change them in memory. Control runs from readFromBytes through the set's header and section
 * list, then each section's identifier and offset pairs, down to the single values. PropertyStream
 * does the bounds checks and only borrows its bytes, while properties keep their own copies. A
 * value is held in serialised form, length words included, whether it came from a stream or from
 * setValue, so getString can decode either. Sets own their sections and sections own their
 * properties through lists of plain pointers.
 */
#include "framework/bitmap/files/PropertySet.h"

#include <cctype>
#include <cstring>
#include <algorithm>
#include <memory>
#include <string>

// {F29F85E0-4FF9-1068-AB91-08002B27B3D9} and {D5CDD502-2E9C-101B-9397-08002B2CF9AE},
// in the byte order of a stored GUID.
const PropFormatId kFmtIdSummaryInformation = {{0xE0, 0x85, 0x9F, 0xF2, 0xF9, 0x4F, 0x68, 0x10, 0xAB, 0x91, 0x08,
                                                0x00, 0x2B, 0x27, 0xB3, 0xD9}};
const PropFormatId kFmtIdDocSummaryInformation = {{0x02, 0xD5, 0xCD, 0xD5, 0x9C, 0x2E, 0x1B, 0x10, 0x93, 0x97, 0x08,
                                                   0x00, 0x2B, 0x2C, 0xF9, 0xAE}};

bool PropFormatId::operator==(const PropFormatId &o) const { return std::memcmp(bytes, o.bytes, 16) == 0; }

namespace {

// A flag bit on top of the base type: 0x101E is a vector of type 30 (0x1E).
constexpr int32_t kVector = 0x1000;
// The header before the section list, and one entry of that list.
constexpr int kHeaderSize = 28;
// 16 bytes of format identifier and a 4-byte offset.
constexpr int kSectionEntry = 20;

// Types stored as a length word and that many bytes (31: wide characters).
bool lengthPrefixed(int32_t t) { return t == 8 || t == 30 || t == 31 || (t >= 65 && t <= 71) || (t >= 73 && t <= 75); }

// The size of one fixed-size value; -1 for a length-prefixed or unknown type.
int fixedSize(int32_t t)
{
    // Zero is a valid size here: types 0 and 12 are accepted and store no bytes. Only -1 sends the
    // caller on to length words or to a refusal.
    switch (t) {
    case 0:
    case 12: // a variant counts as nothing when read
        return 0;
    case 2:
    case 11:
        return 2;
    case 3:
    case 4:
        return 4;
    case 5:
    case 6:
    case 7:
    case 20:
    case 64:
        return 8;
    case 72:
        return 16;
    default:
        return -1;
    }
}

bool knownType(int32_t t) { return fixedSize(t) >= 0 || lengthPrefixed(t); }

// Assembles the value byte by byte, lowest first, so p needs no alignment and the host's byte
// order doesn't matter. The unsigned casts keep the top byte from being shifted into a sign bit.
int32_t loadLong(const uint8_t *p)
{
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

void storeLong(uint8_t *p, int32_t v)
{
    const uint32_t u = static_cast<uint32_t>(v);
    p[0] = static_cast<uint8_t>(u);
    p[1] = static_cast<uint8_t>(u >> 8);
    p[2] = static_cast<uint8_t>(u >> 16);
    p[3] = static_cast<uint8_t>(u >> 24);
}

// The serialised size of `count` elements of base type t starting at
// bytes[0..limit), or -1 when they do not fit. A length word is peeked
// from the bytes.
long long elementsSize(int32_t t, long long count, const uint8_t *bytes, long long limit)
{
    const int fixed = fixedSize(t);
    if (fixed >= 0) {
        // 64-bit arithmetic: the largest count times 16 would overflow an int.
        const long long n = count * fixed;
        return n <= limit ? n : -1;
    }
    long long at = 0;
    for (long long i = 0; i < count; ++i) {
        // The length word must itself lie inside the limit before it is loaded. As each element
        // uses at least 4 bytes, a huge count ends the loop early.
        if (at + 4 > limit)
            return -1;
        const int32_t len = loadLong(bytes + at);
        if (len < 0)
            return -1;
        // Type 31 counts characters of two bytes, so a length of 3 takes 4 + 6 = 10 bytes, against
        // 7 for type 30.
        at += 4 + static_cast<long long>(len) * (t == 31 ? 2 : 1);
        if (at > limit)
            return -1;
    }
    return at;
}

CString upper(const char *s)
{
    CString u(s);
    // The cast to unsigned char matters, because toupper is undefined for negative values other
    // than EOF.
    for (int i = 0; i < u.GetLength(); ++i)
        u.SetAt(i, static_cast<char>(std::toupper(static_cast<unsigned char>(u[i]))));
    return u;
}

} // namespace

// ---- PropertyStream ---------------------------------------------------------

BOOL PropertyStream::seek(int position)
{
    // The end itself is a legal position, with nothing remaining.
    if (position < 0 || position > size_)
        return FALSE;
    position_ = position;
    return TRUE;
}

BOOL PropertyStream::read(void *out, int n)
{
    // Tested before anything is copied, so a failed read leaves both the output and the position
    // alone.
    if (n < 0 || n > remaining())
        return FALSE;
    if (n == 0)
        return TRUE; // out may be the empty value's null block
    std::memcpy(out, data_ + position_, static_cast<size_t>(n));
    position_ += n;
    return TRUE;
}

BOOL PropertyStream::readLong(int32_t *out)
{
    uint8_t b[4];
    if (!read(b, 4))
        return FALSE;
    *out = loadLong(b);
    return TRUE;
}

// ---- CProperty ----------------------------------------------------------------

CProperty::CProperty() : id(0), type(0) {}

// The result of setValue is dropped; an unsupported type leaves the property empty with type 0.
CProperty::CProperty(int32_t id_, const void *v, int32_t t) : id(id_), type(0) { setValue(v, t); }

BOOL CProperty::setValue(const void *v, int32_t t)
{
    // Any earlier value and type stay in place.
    if (!v || t == 0)
        return TRUE;
    const int32_t base = t & ~kVector;
    // Apart from the vector flag only the low 12 bits may be set: 0x2003 is refused because 0x2000
    // remains.
    if ((t & ~kVector & ~0xFFF) != 0 || !knownType(base))
        return FALSE;
    std::vector<uint8_t> bytes;
    const uint8_t *in = static_cast<const uint8_t *>(v);
    if (t & kVector) {
        // The serialised vector as given: its count, then the elements.
        const int32_t count = loadLong(in);
        if (count < 0)
            return FALSE;
        // The buffer's real size isn't known here, so the caller must supply as many bytes as the
        // count and length words claim. The limit only caps the elements at 1 GiB.
        const long long n = elementsSize(base, count, in + 4, 1LL << 30);
        if (n < 0)
            return FALSE;
        bytes.assign(in, in + 4 + n);
    } else if (base == 8 || base == 30 || (base >= 66 && base <= 69)) {
        // The stored length includes the terminator: "ab" gives a length word of 3 and 7 bytes in
        // all, and an empty string gives 1 and 5 bytes.
        const size_t len = std::strlen(static_cast<const char *>(v)) + 1;
        bytes.resize(4 + len);
        storeLong(bytes.data(), static_cast<int32_t>(len));
        std::memcpy(bytes.data() + 4, v, len);
    } else if (base == 31) {
        // The length counts 16-bit units, terminator included, so a two-character string stores 3
        // and takes 4 + 6 = 10 bytes.
        const uint16_t *w = static_cast<const uint16_t *>(v);
        size_t len = 0;
        while (w[len])
            ++len;
        ++len;
        bytes.resize(4 + 2 * len);
        storeLong(bytes.data(), static_cast<int32_t>(len));
        std::memcpy(bytes.data() + 4, w, 2 * len);
    } else if (lengthPrefixed(base)) {
        // The other length-prefixed types must arrive with their length word in front, and are
        // copied as they are.
        const int32_t len = loadLong(in);
        if (len < 0)
            return FALSE;
        bytes.assign(in, in + 4 + len);
    } else {
        bytes.assign(in, in + fixedSize(base));
    }
    // Type and value change only here, after every check, so a refused call leaves the property as
    // it was.
    value.swap(bytes);
    type = t;
    return TRUE;
}

BOOL CProperty::readFromStream(PropertyStream &s)
{
    int32_t t;
    if (!s.readLong(&t))
        return FALSE;
    const int32_t base = t & ~kVector;
    if ((t & ~kVector & ~0xFFF) != 0 || !knownType(base))
        return FALSE;
    // Lengths are peeked where they lie.
    const uint8_t *rest = s.here();
    // Only the type word has been consumed so far. The size is worked out on the bytes ahead, so
    // nothing is allocated for a length the stream can't back.
    const long long left = s.remaining();
    long long total;
    if (t & kVector) {
        if (left < 4)
            return FALSE;
        const int32_t count = loadLong(rest);
        if (count < 0)
            return FALSE;
        const long long n = elementsSize(base, count, rest + 4, left - 4);
        if (n < 0)
            return FALSE;
        total = 4 + n;
    } else {
        // A single value is sized as one element, without the count word that a vector has in
        // front.
        total = elementsSize(base, 1, rest, left);
        if (total < 0)
            return FALSE;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(total));
    // The cast can't lose anything, as total is at most the int returned by remaining().
    if (!s.read(bytes.data(), static_cast<int>(total)))
        return FALSE;
    value.swap(bytes);
    type = t;
    return TRUE;
}

// ---- CPropertySection ---------------------------------------------------------

CPropertySection::CPropertySection() : fmtid(), sectionSize(0), propertyCount(0) {}

CPropertySection::CPropertySection(const PropFormatId &f) : fmtid(f), sectionSize(0), propertyCount(0) {}

CPropertySection::~CPropertySection() { removeAll(); }

void CPropertySection::removeAll()
{
    POSITION p = properties.GetHeadPosition();
    // The list doesn't own what its pointers refer to, so the properties are deleted before it is
    // emptied. GetNext moves p on before the delete.
    while (p)
        delete static_cast<CProperty *>(properties.GetNext(p));
    properties.RemoveAll();
    names.RemoveAll();
    name.Empty();
}

// The first match wins. Reading a section doesn't check for repeated identifiers, so a later
// duplicate stays in the list but is not found here.
CProperty *CPropertySection::findProperty(int32_t id) const
{
    POSITION p = properties.GetHeadPosition();
    while (p) {
        CProperty *prop = static_cast<CProperty *>(properties.GetNext(p));
        if (prop->id == id)
            return prop;
    }
    return nullptr;
}

BOOL CPropertySection::setProperty(int32_t id, const void *v, int32_t t)
{
    if (CProperty *p = findProperty(id))
        return p->setValue(v, t);
    // Held by unique_ptr until the value is accepted, so a refused type frees it and the list is
    // unchanged. A null value is accepted and appends an empty property.
    std::unique_ptr<CProperty> p(new CProperty());
    p->id = id;
    if (!p->setValue(v, t))
        return FALSE;
    properties.AddTail(p.release());
    return TRUE;
}

const void *CPropertySection::getPropertyValue(int32_t id, int *size) const
{
    CProperty *p = findProperty(id);
    // An empty value is reported like a missing one, and size is then not written. Otherwise the
    // pointer leads into the property's own storage and is good only until that property is
    // changed or removed.
    if (!p || p->value.empty())
        return nullptr;
    if (size)
        *size = p->getValueSize();
    return p->getValue();
}

void CPropertySection::addName(const char *text, int32_t id)
{
    const CString key = upper(text);
    void *old;
    // The first identifier given for a name is kept. It is stored in the pointer itself, so the
    // map's values must never be dereferenced or deleted.
    if (!names.Lookup(key, old))
        names.SetAt(key, reinterpret_cast<void *>(static_cast<intptr_t>(id)));
}

BOOL CPropertySection::readDictionary(PropertyStream &s)
{
    int32_t count;
    // An entry takes at least 8 bytes, identifier and length, so 20 remaining bytes allow a count
    // of 2 at most. This bounds the loop before it starts.
    if (!s.readLong(&count) || count < 0 || count > s.remaining() / 8)
        return FALSE;
    bool named = false;
    for (int32_t i = 0; i < count; ++i) {
        int32_t id, len;
        if (!s.readLong(&id) || !s.readLong(&len) || len < 0 || len > s.remaining())
            return FALSE;
        // One extra zero byte terminates the text even when the stored name has no terminator.
        std::vector<char> text(static_cast<size_t>(len) + 1, '\0');
        // Can't fail, because len was checked against the remaining bytes just above.
        s.read(text.data(), len);
        // Identifier 0 names the section itself. Only the first such entry counts, and later ones
        // are skipped.
        if (id == 0 && !named) {
            name = text.data();
            named = true;
        } else if (id != 0) {
            addName(text.data(), id);
        }
    }
    return TRUE;
}

BOOL CPropertySection::readFromStream(PropertyStream &s)
{
    // Offsets in the pairs are relative to this point, the section's size word, not to the start
    // of the stream.
    const int start = s.tell();
    if (!s.readLong(&sectionSize) || !s.readLong(&propertyCount))
        return FALSE;
    // Each property takes an identifier and offset pair of 8 bytes.
    if (propertyCount < 0 || propertyCount > s.remaining() / 8)
        return FALSE;
    for (int32_t i = 0; i < propertyCount; ++i) {
        int32_t id, offset;
        // Each pair is sought afresh because reading the previous value moved the position. Pair 2
        // lies at start + 8 + 16 = start + 24.
        if (!s.seek(start + 8 + 8 * i) || !s.readLong(&id) || !s.readLong(&offset))
            return FALSE;
        if (offset < 0 || offset > s.size() - start || !s.seek(start + offset))
            return FALSE;
        // The dictionary fills name and names and adds no property, so the list can be shorter
        // than propertyCount.
        if (id == 0) {
            if (!readDictionary(s))
                return FALSE;
            continue;
        }
        std::unique_ptr<CProperty> p(new CProperty());
        p->id = id;
        if (!p->readFromStream(s))
            return FALSE;
        properties.AddTail(p.release());
    }
    return TRUE;
}

// ---- CPropertySet -------------------------------------------------------------

CPropertySet::CPropertySet()
    : byteOrder(0xFFFE), format(0), osVersion(0), classId(), sectionCount(0), current(nullptr)
{
}

CPropertySet::~CPropertySet() { removeAll(); }

void CPropertySet::removeAll()
{
    POSITION p = sections.GetHeadPosition();
    while (p)
        delete static_cast<CPropertySection *>(sections.GetNext(p));
    sections.RemoveAll();
    sectionCount = 0;
    // current points at one of the sections just deleted, so it has to be reset with them.
    current = nullptr;
}

CPropertySection *CPropertySet::findSection(const PropFormatId &f) const
{
    POSITION p = sections.GetHeadPosition();
    while (p) {
        CPropertySection *s = static_cast<CPropertySection *>(sections.GetNext(p));
        if (s->fmtid == f)
            return s;
    }
    return nullptr;
}

CPropertySection *CPropertySet::addSection(const PropFormatId &f)
{
    // Keeps one section per identifier for callers of this method. Sections read from a stream are
    // appended without this check, and findSection then returns the first.
    if (CPropertySection *s = findSection(f))
        return s;
    CPropertySection *s = new CPropertySection(f);
    sections.AddTail(s);
    ++sectionCount;
    return s;
}

BOOL CPropertySet::readFromStream(PropertyStream &s)
{
    // Section offsets count from the start of the header, which need not be the start of the
    // stream.
    const int start = s.tell();
    removeAll();
    uint8_t h[kHeaderSize];
    if (!s.read(h, kHeaderSize))
        return FALSE;
    byteOrder = static_cast<uint16_t>(h[0] | (h[1] << 8));
    format = static_cast<uint16_t>(h[2] | (h[3] << 8));
    osVersion = static_cast<uint32_t>(loadLong(h + 4));
    std::memcpy(classId.bytes, h + 8, 16);
    const int32_t count = loadLong(h + 24);
    // Each list entry takes 20 bytes, so with 50 left after the header a count of 3 is refused.
    if (count < 0 || count > s.remaining() / kSectionEntry)
        return FALSE;
    for (int32_t i = 0; i < count; ++i) {
        PropFormatId f;
        int32_t offset;
        if (!s.seek(start + kHeaderSize + kSectionEntry * i) || !s.read(f.bytes, 16) || !s.readLong(&offset))
            return FALSE;
        if (offset < 0 || offset > s.size() - start || !s.seek(start + offset))
            return FALSE;
        CPropertySection *section = new CPropertySection(f);
        // Added before it is read, so the set already owns the section if reading fails, and
        // whatever was parsed stays reachable.
        sections.AddTail(section);
        ++sectionCount;
        if (!section->readFromStream(s))
            return FALSE;
    }
    return TRUE;
}

BOOL CPropertySet::readFromBytes(const uint8_t *data, int size, const PropFormatId &f)
{
    PropertyStream s(data, size);
    const BOOL ok = readFromStream(s);
    // Looked up even after a failed read: the result can be FALSE while current points at a partly
    // read section. The bytes in data aren't needed once this returns.
    current = findSection(f);
    return ok && current != nullptr;
}

void CPropertySet::initDocSummary()
{
    removeAll();
    byteOrder = 0xFFFE;
    format = 0;
    // The low word of the system version with 0x20000 (Win32) added; the
    // version reported by this platform layer is 5.1.
    osVersion = 0x0105 + 0x20000;
    classId = kFmtIdSummaryInformation;
    // Has to follow removeAll, which clears current, and precede the setString calls, which write
    // into the current section.
    current = addSection(kFmtIdDocSummaryInformation);
    setString(14, "");
    setString(15, "");
    setString(2, "");
}

CString CPropertySet::getString(int32_t id) const
{
    if (!current)
        return CString();
    const CProperty *p = current->findProperty(id);
    if (!p || (p->type != 30 && p->type != 8) || p->value.size() < 4)
        return CString();
    const int32_t len = loadLong(p->value.data());
    // The length word may disagree with the bytes present, so the smaller figure is used. A
    // negative length turns into a huge size_t and is cut down as well.
    const size_t n = std::min<size_t>(static_cast<size_t>(len), p->value.size() - 4);
    std::string text(reinterpret_cast<const char *>(p->value.data()) + 4, n);
    // Going through c_str ends the text at its first zero byte, which drops the stored terminator:
    // "ab" is held with length 3 and comes back as two characters.
    return CString(text.c_str());
}

// Works on an empty set too, by creating the document-summary section on demand. A null s leaves
// an existing string unchanged, because setValue ignores null.
void CPropertySet::setString(int32_t id, const char *s)
{
    if (!current)
        current = addSection(kFmtIdDocSummaryInformation);
    current->setProperty(id, s, 30);
}
