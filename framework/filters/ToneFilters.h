/*
 * Declares seven filters derived from FilterDot, plus the function that ends a filter's archive
 * data. Each filter can be made with default settings or from an ARCBase archive, and those with a
 * writeParams override send their own data out through it. Whoever runs a filter works through the
 * virtual methods: the names and requirements first, then transformSamples, which handles 16-bit
 * samples. The classes are nested in Pinsel but defined outside it, so Pinsel must already be
 * complete and have declared each of these names.
 */
#pragma once
// Filters that change each sample from its own value (and, for two of them,
// the other channels of its pixel).
#include "framework/core/colour/FColor.h"
#include "framework/filters/FilterPixBlk.h"

namespace QZ {

// The one filter here without a writeParams override: it has no fields, so its archive constructor
// hands the archive to FilterDot and reads nothing itself. A setting added here needs both a
// reading constructor and a writeParams.
class Pinsel::FilterNega : public Pinsel::FilterDot {
public:
    FilterNega() = default;
    explicit FilterNega(ARCBase &archive) : FilterDot(archive) {}
    const char *className() const override { return "FilterNega"; }
    const char *displayName() override { return "ネガ"; }
    uint32_t acceptedColorTypes() override { return 4; }
    int transformSamples(Pinsel &, int, int, int, Point, int, uint16_t **, uint16_t *, uint16_t *) override;
};

class Pinsel::FilterMono : public Pinsel::FilterDot {
public:
    FilterMono() = default;
    explicit FilterMono(ARCBase &archive);
    const char *className() const override { return "FilterMono"; }
    const char *displayName() override { return "単色化"; }
    uint32_t acceptedColorTypes() override { return 4; }
    void writeParams(ARCBase &archive) override;
    int transformSamples(Pinsel &, int, int, int, Point, int, uint16_t **, uint16_t *, uint16_t *) override;
    // The colour words start at 0 and the fourth at full scale; these defaults also hold in the
    // archive constructor until it assigns something else.
    uint16_t tint[4] = {0, 0, 0, 0xFFFF}; // red, green, blue, a fourth word
};

class Pinsel::FilterDigit : public Pinsel::FilterDot {
public:
    FilterDigit() = default;
    explicit FilterDigit(ARCBase &archive);
    const char *className() const override { return "FilterDigit"; }
    // Defined out of line, unlike the other display names in this header.
    const char *displayName() override;
    void writeParams(ARCBase &archive) override;
    int transformSamples(Pinsel &, int, int, int, Point, int, uint16_t **, uint16_t *, uint16_t *) override;
    int32_t levels = 2;
};

class Pinsel::FilterContrast : public Pinsel::FilterDot {
public:
    FilterContrast() = default;
    explicit FilterContrast(ARCBase &archive);
    const char *className() const override { return "FilterContrast"; }
    const char *displayName() override { return "コントラスト"; }
    void writeParams(ARCBase &archive) override;
    int transformSamples(Pinsel &, int, int, int, Point, int, uint16_t **, uint16_t *, uint16_t *) override;
    int32_t contrast = 0;
};

class Pinsel::FilterBright : public Pinsel::FilterDot {
public:
    FilterBright() = default;
    explicit FilterBright(ARCBase &archive);
    const char *className() const override { return "FilterBright"; }
    const char *displayName() override { return "明るさ"; }
    void writeParams(ARCBase &archive) override;
    int transformSamples(Pinsel &, int, int, int, Point, int, uint16_t **, uint16_t *, uint16_t *) override;
    int32_t brightness = 0;
};

// Has its own pair of amounts and derives straight from FilterDot, so a change to FilterBright or
// FilterContrast does not reach it.
class Pinsel::FilterBrightContrast : public Pinsel::FilterDot {
public:
    FilterBrightContrast() = default;
    explicit FilterBrightContrast(ARCBase &archive);
    const char *className() const override { return "FilterBrightContrast"; }
    const char *displayName() override { return "明るさ&コントラスト"; }
    void writeParams(ARCBase &archive) override;
    int transformSamples(Pinsel &, int, int, int, Point, int, uint16_t **, uint16_t *, uint16_t *) override;
    int32_t brightness = 0;
    int32_t contrast = 0;
};

class Pinsel::FilterWhiteToTrns : public Pinsel::FilterDot {
public:
    FilterWhiteToTrns() = default;
    explicit FilterWhiteToTrns(ARCBase &archive);
    const char *className() const override { return "FilterWhiteToTrns"; }
    const char *displayName() override { return "白を透明に置換"; }
    // The one override of this query among these filters; the others keep the inherited answer.
    bool needsTransparentLayer() override { return true; }
    void writeParams(ARCBase &archive) override;
    int transformSamples(Pinsel &, int, int, int, Point, int, uint16_t **, uint16_t *, uint16_t *) override;
};

// The class end marker: 99999998 and 0 at archive version 1, else 99999999.
void writeFilterEnd(ARCBase &archive);

} // namespace QZ
