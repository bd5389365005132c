/*
 * Converts between what the text attribute dialog shows and what a text record stores. Field texts
 * become pixel values and back through one points-per-pixel factor, while packState and
 * unpackState carry a whole State through a fixed block of bytes by way of Block, Reader and one
 * shared table of offsets. The effect functions read one of three field groups of a TextChip,
 * chosen by Effect, and effectCommand turns a menu command into a record whose mask names just
 * that group. Nothing here keeps state between calls.
 */
#include "album/dialogs/TextAttrValues.h"

#include "framework/core/Sjis.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using QZ::FStroke::TextChip;

namespace TextAttrValues {

// Adding half the divisor rounds to the nearest: 50 gives (3276750 + 50) / 100 = 32768.
int opacityFromPercent(int percent)
{
    if (percent < 0 || percent > 100)
        return -1;
    return (percent * 65535 + 50) / 100;
}

// Rounds to the nearest again, so whole percentages survive the round trip: 32768 gives 3309568 /
// 65535 = 50.
int percentFromOpacity(uint16_t opacity) { return (opacity * 100 + 32768) / 65535; }

std::string pointsText(float pixels)
{
    double v = static_cast<double>(pixels) * kPointsPerPixel;
    // To hundredths, a little away from zero first so that 21.599998 is 21.6.
    v = std::trunc((v + (v < 0 ? -0.0001 : 0.0001)) * 100.0) / 100.0;
    const bool negative = v < 0;
    // Half a thousandth is added because the two casts below cut off: 21.6 becomes 21.6005, whole
    // 21 and thousandths 600, which ends as the text 21.6.
    const double a = std::fabs(v) + 0.0005;
    const long whole = static_cast<long>(a);
    const long thousandths = static_cast<long>((a - static_cast<double>(whole)) * 1000.0);
    char text[48];
    // The sign is written apart from the digits, since -0.5 has the whole part 0, which would
    // print without a minus.
    std::snprintf(text, sizeof text, "%s%ld", negative && (whole || thousandths) ? "-" : "", whole);
    std::string out = text;
    if (thousandths) {
        std::snprintf(text, sizeof text, ".%03ld", thousandths);
        std::string decimals = text;
        // Stops at a nonzero digit at the latest, because thousandths is not 0 here; the point
        // itself is never reached.
        while (decimals.back() == '0')
            decimals.pop_back();
        out += decimals;
    }
    return out;
}

namespace {

// The field's number in points; false for an empty text.
bool number(const char *text, double &points)
{
    if (!text || !*text)
        return false;
    // strtod stops at the first character it cannot use: 12pt gives 12, and a text that starts
    // with no number gives 0.
    points = std::strtod(text, nullptr);
    return true;
}

} // namespace

bool sizeFromText(const char *text, float &pixels)
{
    double p;
    if (!number(text, p))
        return false;
    // 0.5 becomes 1 and 900 becomes 500; 36 points then give 36 / 0.72 = 50 pixels.
    p = p < 1 ? 1 : p > 500 ? 500 : p;
    pixels = static_cast<float>(p / kPointsPerPixel);
    return true;
}

bool spacingFromText(const char *text, float &pixels)
{
    double p;
    // A number out of range is refused here, not limited, and pixels keeps its former value.
    if (!number(text, p) || p < -500 || p > 500)
        return false;
    pixels = static_cast<float>(p / kPointsPerPixel);
    return true;
}

bool leadingFromText(const char *text, float &pixels)
{
    double p;
    // No negative numbers, in contrast to spacingFromText; 0 and 200 themselves are accepted.
    if (!number(text, p) || p < 0 || p > 200)
        return false;
    pixels = static_cast<float>(p / kPointsPerPixel);
    return true;
}

// The characters are appended to out, which is not cleared first.
bool readTextFile(const char *path, int limit, std::string &out, bool &limited)
{
    limited = false;
    // Binary mode leaves CR and LF as separate bytes, each counting towards the limit.
    FILE *f = std::fopen(path, "rb");
    if (!f)
        return false;
    int count = 0, c;
    while ((c = std::fgetc(f)) != EOF) {
        const bool lead = QZ::isSjisLeadByte(static_cast<unsigned char>(c));
        // The trail byte is read before the limit is tested, so that a pair is weighed as a whole.
        // With a limit of 3, one single-byte and two double-byte characters give 3 bytes and set
        // limited.
        const int trail = lead ? std::fgetc(f) : 0;
        if (lead && trail == EOF)
            break; // a lead byte at the end is dropped
        const int width = lead ? 2 : 1;
        if (count + width > limit) {
            limited = true;
            break;
        }
        out += static_cast<char>(c);
        if (lead)
            out += static_cast<char>(trail);
        count += width;
    }
    std::fclose(f);
    return true;
}

std::string listLabel(const char *text)
{
    std::string out;
    // A null text gives an empty label.
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); p && *p;) {
        if (QZ::isSjisLeadByte(*p) && p[1]) {
            // A pair fits up to a length of 62. At 63 a single byte would still fit, but the label
            // ends there before a pair.
            if (out.size() > 62)
                break;
            out.append(reinterpret_cast<const char *>(p), 2);
            p += 2;
        } else {
            if (out.size() >= 64)
                break;
            out += static_cast<char>(*p++);
        }
    }
    return out;
}

// ---- the state block --------------------------------------------------------------

namespace {

// The face has the remaining 240 - 173 = 67 bytes, directly after the one-byte vertical flag.
constexpr int kFaceAt = 173;

// Writes values at byte offsets of a buffer it does not own, low byte first whatever the byte
// order of the machine. The caller passes offsets whose whole value lies inside the buffer.
class Block {
public:
    explicit Block(uint8_t *b) : b_(b) {}
    void u8(int at, uint8_t v) { b_[at] = v; }
    void u16(int at, uint16_t v)
    {
        // 0x1234 is stored as the bytes 34, 12.
        b_[at] = static_cast<uint8_t>(v);
        b_[at + 1] = static_cast<uint8_t>(v >> 8);
    }
    void u32(int at, uint32_t v)
    {
        for (int k = 0; k < 4; ++k)
            b_[at + k] = static_cast<uint8_t>(v >> (8 * k));
    }
    void f32(int at, float v)
    {
        uint32_t bits;
        // The bit pattern is copied, not the number converted, so the float comes back exactly
        // through Reader.
        std::memcpy(&bits, &v, 4);
        u32(at, bits);
    }
    // Four 16-bit channels take eight bytes. The place of a colour has twelve, as from 4 to 16,
    // and its last four stay as packState cleared them.
    void colour(int at, const QZ::WRGBColor &c)
    {
        u16(at, c.red);
        u16(at + 2, c.green);
        u16(at + 4, c.blue);
        u16(at + 6, c.extra);
    }

private:
    uint8_t *b_;
};

// The counterpart of Block: each method reads back what its namesake wrote, from a buffer that is
// not owned either.
class Reader {
public:
    explicit Reader(const uint8_t *b) : b_(b) {}
    uint8_t u8(int at) const { return b_[at]; }
    uint16_t u16(int at) const { return static_cast<uint16_t>(b_[at] | b_[at + 1] << 8); }
    uint32_t u32(int at) const
    {
        // Widened before the shift: a byte of 128 or more moved up by 24 bits would not fit a
        // signed int.
        return static_cast<uint32_t>(b_[at]) | static_cast<uint32_t>(b_[at + 1]) << 8 |
               static_cast<uint32_t>(b_[at + 2]) << 16 | static_cast<uint32_t>(b_[at + 3]) << 24;
    }
    float f32(int at) const
    {
        const uint32_t bits = u32(at);
        float v;
        std::memcpy(&v, &bits, 4);
        return v;
    }
    QZ::WRGBColor colour(int at) const { return QZ::WRGBColor(u16(at), u16(at + 2), u16(at + 4), u16(at + 6)); }

private:
    const uint8_t *b_;
};

// Where each value of the record lies: its fields in their order, four-byte
// aligned; the places of the colour objects and of the face stay zero.
enum : int {
    kCode = 0, kOpacity = 2, kColour = 4, kItalic = 16, kSize = 36, kCharSpace = 40, kGlyphHeight = 44,
    kAdvance = 48, kAscent = 52, kDescent = 56, kRowHeight = 60, kSpacing = 64, kLeading = 68, kFontBody = 72,
    kBold = 73, kBoldAmount = 76, kUnderline = 80, kUnderlineWidth = 84, kUnderlineStyle = 88,
    kUnderlineColour = 92, kEdge = 104, kEdgeWidth = 108, kEdgeColour = 112, kShadow = 124, kShadowX = 128,
    kShadowY = 132, kShadowStyle = 136, kShadowColour = 140, kMask = 152, kAlign = 156,
    kBackground = 160, kShowAll = 164, kObjectAlignment = 168, kVertical = 172,
};

} // namespace

void packState(const State &s, uint8_t out[kStateSize])
{
    // Clears the gaps between the fields, so that equal states give equal blocks, and the last
    // byte, which the face never reaches and which therefore ends it.
    std::memset(out, 0, kStateSize);
    Block b(out);
    const TextChip &c = s.attributes;
    b.u16(kCode, c.code);
    b.u16(kOpacity, c.opacity);
    b.colour(kColour, c.colour);
    b.u8(kItalic, c.italic);
    b.f32(kSize, c.size);
    b.f32(kCharSpace, c.charSpace);
    b.u32(kGlyphHeight, static_cast<uint32_t>(c.glyphHeight));
    b.u32(kAdvance, static_cast<uint32_t>(c.advance));
    b.u32(kAscent, static_cast<uint32_t>(c.ascent));
    b.u32(kDescent, static_cast<uint32_t>(c.descent));
    b.u32(kRowHeight, static_cast<uint32_t>(c.rowHeight));
    b.f32(kSpacing, c.spacing);
    b.f32(kLeading, c.leading);
    b.u8(kFontBody, c.fontBody);
    b.u8(kBold, c.bold);
    b.f32(kBoldAmount, c.boldAmount);
    b.u8(kUnderline, c.underline);
    b.f32(kUnderlineWidth, c.underlineWidth);
    b.u32(kUnderlineStyle, static_cast<uint32_t>(c.underlineStyle));
    b.colour(kUnderlineColour, c.underlineColour);
    b.u8(kEdge, c.edge);
    b.f32(kEdgeWidth, c.edgeWidth);
    b.colour(kEdgeColour, c.edgeColour);
    b.u8(kShadow, c.shadow);
    b.f32(kShadowX, c.shadowX);
    b.f32(kShadowY, c.shadowY);
    b.u32(kShadowStyle, static_cast<uint32_t>(c.shadowStyle));
    b.colour(kShadowColour, c.shadowColour);
    b.u32(kMask, static_cast<uint32_t>(c.mask));
    b.u8(kAlign, c.alignCode);
    b.u32(kBackground, s.background);
    b.u8(kShowAll, s.showAll);
    b.u32(kObjectAlignment, static_cast<uint32_t>(s.objectAlignment));
    b.u8(kVertical, s.vertical);
    // The face, cut to leave room for its terminator.
    std::strncpy(reinterpret_cast<char *>(out + kFaceAt), c.face.c_str(), kStateSize - kFaceAt - 1);
}

bool unpackState(const uint8_t *block, int size, State &s)
{
    // Refused before anything is written, so s is unchanged when the result is false.
    if (!block || size != kStateSize)
        return false;
    const Reader r(block);
    TextChip &c = s.attributes;
    // Fields that have no place in the block go back to their defaults instead of keeping old
    // values.
    c = TextChip();
    c.code = r.u16(kCode);
    c.opacity = r.u16(kOpacity);
    c.colour = r.colour(kColour);
    c.italic = r.u8(kItalic);
    c.size = r.f32(kSize);
    c.charSpace = r.f32(kCharSpace);
    c.glyphHeight = static_cast<int32_t>(r.u32(kGlyphHeight));
    c.advance = static_cast<int32_t>(r.u32(kAdvance));
    c.ascent = static_cast<int32_t>(r.u32(kAscent));
    c.descent = static_cast<int32_t>(r.u32(kDescent));
    c.rowHeight = static_cast<int32_t>(r.u32(kRowHeight));
    c.spacing = r.f32(kSpacing);
    c.leading = r.f32(kLeading);
    c.fontBody = r.u8(kFontBody);
    c.bold = r.u8(kBold);
    c.boldAmount = r.f32(kBoldAmount);
    c.underline = r.u8(kUnderline);
    c.underlineWidth = r.f32(kUnderlineWidth);
    c.underlineStyle = static_cast<int32_t>(r.u32(kUnderlineStyle));
    c.underlineColour = r.colour(kUnderlineColour);
    c.edge = r.u8(kEdge);
    c.edgeWidth = r.f32(kEdgeWidth);
    c.edgeColour = r.colour(kEdgeColour);
    c.shadow = r.u8(kShadow);
    c.shadowX = r.f32(kShadowX);
    c.shadowY = r.f32(kShadowY);
    c.shadowStyle = static_cast<int32_t>(r.u32(kShadowStyle));
    c.shadowColour = r.colour(kShadowColour);
    c.mask = static_cast<int32_t>(r.u32(kMask));
    c.alignCode = r.u8(kAlign);
    // Within the block: a face without its terminator ends with it.
    char face[kStateSize - kFaceAt + 1] = {};
    // The array is one byte longer than the face's place and starts zeroed, so 67 bytes without a
    // zero are still terminated.
    std::memcpy(face, block + kFaceAt, kStateSize - kFaceAt);
    // An empty face is handed over as null, not as an empty string.
    c.face.set(face[0] ? face : nullptr);
    s.background = r.u32(kBackground);
    s.showAll = r.u8(kShowAll);
    s.objectAlignment = static_cast<int32_t>(r.u32(kObjectAlignment));
    s.vertical = r.u8(kVertical);
    return true;
}

// ---- the effects -------------------------------------------------------------------------

namespace {

// The values ascend within each table; presetAt relies on that to find the highest one reached.
const Preset kEdgePresets[] = {{"細", 1}, {"中", 2}, {"太", 4}};
const Preset kUnderlinePresets[] = {{"細", 3}, {"中", 6}, {"太", 10}};
const Preset kShadowPresets[] = {{"近", 0.1f}, {"中", 0.2f}, {"遠", 0.3f}};
constexpr int kPresets = 3;

const QZ::WRGBColor kBlack(0, 0, 0, 0xFFFF);

// Writes the fields of the chosen effect alone. The styles of underline and shadow are not among
// them and stay as they are.
void setEffect(TextChip &c, Effect e, bool on, float value, const QZ::WRGBColor &colour)
{
    switch (e) {
    case Effect::Edge:
        c.edge = on;
        c.edgeWidth = value;
        c.edgeColour = colour;
        break;
    case Effect::Underline:
        c.underline = on;
        c.underlineWidth = value;
        c.underlineColour = colour;
        break;
    case Effect::Shadow:
        // Both distances alike.
        c.shadow = on;
        c.shadowX = c.shadowY = value;
        c.shadowColour = colour;
        break;
    }
}

} // namespace

const Preset *presets(Effect e)
{
    return e == Effect::Edge ? kEdgePresets : e == Effect::Underline ? kUnderlinePresets : kShadowPresets;
}

int32_t groupOf(Effect e)
{
    return e == Effect::Edge ? TextChip::GroupEdge : e == Effect::Underline ? TextChip::GroupUnderline
                                                                             : TextChip::GroupShadow;
}

bool isOn(const TextChip &c, Effect e)
{
    return (e == Effect::Edge ? c.edge : e == Effect::Underline ? c.underline : c.shadow) != 0;
}

float valueOf(const TextChip &c, Effect e)
{
    return e == Effect::Edge ? c.edgeWidth : e == Effect::Underline ? c.underlineWidth : c.shadowX;
}

QZ::WRGBColor colourOf(const TextChip &c, Effect e)
{
    return e == Effect::Edge ? c.edgeColour : e == Effect::Underline ? c.underlineColour : c.shadowColour;
}

// An edge width of 3 gives index 1, since 2 is reached and 4 is not; 0.5 gives -1.
int presetAt(Effect e, float value)
{
    int found = -1;
    for (int i = 0; i < kPresets; ++i)
        if (presets(e)[i].value <= value)
            found = i;
    return found;
}

unsigned checkedCommand(const TextChip &common, Effect e)
{
    // A clear group bit means the common attributes do not tell the effect's state, so no item is
    // checked.
    if (!(common.mask & groupOf(e)))
        return 0;
    if (!isOn(common, e))
        return kCommandOff;
    const int i = presetAt(e, valueOf(common, e));
    // An edge of width 3 checks 1001 + 1 = 1002; one below the first preset checks nothing
    // although it is on.
    return i < 0 ? 0 : kCommandPreset + static_cast<unsigned>(i);
}

bool effectCommand(const TextChip &common, Effect e, unsigned command,
                   const std::function<bool(QZ::WRGBColor &)> &pickColour, TextChip &record)
{
    // record is overwritten before the command is known to be usable, so its contents count only
    // when the result is true.
    record = common;
    record.mask = groupOf(e);
    // Read before setEffect changes the record. An effect that was on hands its colour or value on
    // to the new setting; one that was off starts from black and the first preset.
    const bool wasOn = isOn(record, e);
    if (command == kCommandOff) {
        setEffect(record, e, false, 0, kBlack);
        return true;
    }
    if (command >= kCommandPreset && command < kCommandPreset + kPresets) {
        const QZ::WRGBColor colour = wasOn ? colourOf(record, e) : kBlack;
        // For an edge, command 1003 picks index 2 and with it the width 4.
        setEffect(record, e, true, presets(e)[command - kCommandPreset].value, colour);
        return true;
    }
    if (command == kCommandColour) {
        QZ::WRGBColor colour = wasOn ? colourOf(record, e) : kBlack;
        const float value = wasOn ? valueOf(record, e) : presets(e)[0].value;
        // The function receives the starting colour by reference and replaces it with the choice.
        // An empty function counts as a refusal.
        if (!pickColour || !pickColour(colour))
            return false;
        setEffect(record, e, true, value, colour);
        return true;
    }
    return false;
}

} // namespace TextAttrValues
