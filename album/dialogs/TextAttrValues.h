#pragma once
// What the text attribute dialog computes without its window: the numbers
// of its fields (sizes, spacing and line spacing kept in pixels and shown in
// points), the opacity as a percentage, the text file it inserts, its state
// block, and the effects of its sample boxes (edge, underline, shadow) with
// their presets and menu commands.
#include "framework/stroke/TextChip.h"

#include <cstdint>
#include <functional>
#include <string>

namespace TextAttrValues {

// Points per pixel of the fields.
constexpr float kPointsPerPixel = 0.72f;

// The opacity of a percentage 0 to 100 (-1 for any other number), and the
// percentage an opacity shows.
int opacityFromPercent(int percent);
int percentFromOpacity(uint16_t opacity);

// A value in pixels as the fields show it in points: rounded to 0.001 away
// from zero, at most three decimals, no trailing zeros or point.
std::string pointsText(float pixels);
// The number of a field's text in pixels; false when the text is empty or
// the number lies outside what the field takes. A size is limited to 1 to
// 500 points instead.
bool sizeFromText(const char *text, float &pixels);
bool spacingFromText(const char *text, float &pixels);
bool leadingFromText(const char *text, float &pixels);

// Up to limit half-width characters of a code page 932 file (a double-byte
// character counts two and is never split; a lead byte at the end is
// dropped); limited is set when the file held more. False when it cannot
// be opened.
bool readTextFile(const char *path, int limit, std::string &out, bool &limited);

// A string as the text insert dialog lists it: at most 64 bytes, a double-
// byte character taken only whole.
std::string listLabel(const char *text);

// ---- the state block --------------------------------------------------------------

constexpr int kStateSize = 240;

struct State {
    QZ::FStroke::TextChip attributes; // the common attributes
    uint32_t background = 0xFFFFFF;
    uint8_t showAll = 1;
    int32_t objectAlignment = 0;
    uint8_t vertical = 0;
};

// The record's values at their places in bytes 0 to 159 (no pointers: the
// colour objects and the face are not stored there), the background at
// 160, the show-all flag at 164, the object alignment at 168, the vertical
// flag at 172 and the face from 173 with its terminator, cut to fit.
void packState(const State &state, uint8_t out[kStateSize]);
// False for a block of another size; the face is read within the block.
bool unpackState(const uint8_t *block, int size, State &state);

// ---- the effects of the sample boxes ----------------------------------------------

enum class Effect { Edge, Underline, Shadow };

struct Preset {
    const char *name;
    float value;
};

// The effect's presets (three), its mask group, whether it is known (its
// group set), on, its value (the shadow's first distance) and colour.
const Preset *presets(Effect effect);
int32_t groupOf(Effect effect);
bool isOn(const QZ::FStroke::TextChip &c, Effect effect);
float valueOf(const QZ::FStroke::TextChip &c, Effect effect);
QZ::WRGBColor colourOf(const QZ::FStroke::TextChip &c, Effect effect);

// The last preset whose value is at most the value; -1 when none is.
int presetAt(Effect effect, float value);

// Menu commands: "なし", the presets from 1001 up, "色...".
constexpr unsigned kCommandOff = 1000;
constexpr unsigned kCommandPreset = 1001;
constexpr unsigned kCommandColour = 1100;
// The menu item to check: kCommandOff for a known effect that is off, the
// preset at its value when on, 0 for none.
unsigned checkedCommand(const QZ::FStroke::TextChip &common, Effect effect);

// The record a menu command makes from the common attributes: their copy
// with only the effect's group in the mask, switched off, to a preset, or
// to the colour pick gives (which may refuse). False when the command
// changes nothing (another command, or the colour pick refused).
bool effectCommand(const QZ::FStroke::TextChip &common, Effect effect, unsigned command,
                   const std::function<bool(QZ::WRGBColor &)> &pickColour, QZ::FStroke::TextChip &record);

} // namespace TextAttrValues
