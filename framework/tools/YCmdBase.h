#pragma once
// The album's drawing-tool parameter objects: each keeps the options of one
// tool of the drawing panel between uses and builds the tool host command
// that draws with them. Parameters are numbered 0 to 5 (constraint kind,
// fixed width, fixed height, vertex count, corner radius, inner ratio in
// percent); a tool answers 0 for those it does not have and ignores writes
// to them.
//
// A tool builds its commands on the first build and reuses them; it owns
// them, so it must outlive their use as the host's current command. Build
// failures (allocation: QZ::Err 100001) pass to the caller.
#include "framework/tools/CmdPath.h"

#include <cstdint>

namespace QZ {
namespace FStroke {
class AttrColor;
class CatColor;
class CmdFan2;
class CmdLine;
class CmdOval;
class CmdRect;
} // namespace FStroke
} // namespace QZ

class YCmdBase {
public:
    virtual ~YCmdBase() = default;
    YCmdBase(const YCmdBase &) = delete;
    YCmdBase &operator=(const YCmdBase &) = delete;

    // 1 select, 2 line, 3 arc, 4 rectangle, 5 ellipse, 6 star; 0 the base.
    virtual int kind() const { return 0; }
    int getParam(int n) const { return n >= 0 && n < 6 && has(n) ? params_[n] : 0; }
    void setParam(int n, int value)
    {
        if (n >= 0 && n < 6 && has(n))
            params_[n] = value;
    }
    int getParam0() const { return getParam(0); }
    int getParam1() const { return getParam(1); }
    int getParam2() const { return getParam(2); }
    int getParam3() const { return getParam(3); }
    int getParam4() const { return getParam(4); }
    int getParam5() const { return getParam(5); }
    void setParam0(int v) { setParam(0, v); }
    void setParam1(int v) { setParam(1, v); }
    void setParam2(int v) { setParam(2, v); }
    void setParam3(int v) { setParam(3, v); }
    void setParam4(int v) { setParam(4, v); }
    void setParam5(int v) { setParam(5, v); }

protected:
    // Which parameters the tool has (bit n for parameter n), with defaults.
    YCmdBase(unsigned mask, int p0, int p1, int p2, int p3, int p4, int p5)
        : mask_(mask), params_{p0, p1, p2, p3, p4, p5}
    {
    }
    bool has(int n) const { return (mask_ >> n) & 1u; }

private:
    unsigned mask_;
    int params_[6];
};

// What a drawing tool owns once built: the point-editing command's wrapper
// (which owns the edit command), the shape command's wrapper (which owns the
// shape command) and the colour attribute, which holds the tool's colour
// category as its line or fill paint.
struct YCmdTool {
    YCmdTool() = default;
    ~YCmdTool();
    YCmdTool(const YCmdTool &) = delete;
    YCmdTool &operator=(const YCmdTool &) = delete;

    // Refreshes the attribute from the build arguments: colour (red, green,
    // blue, alpha; none is opaque black) as the line paint, or as the fill
    // paint when filled. opacity is 0 to 65535.
    void setColour(const uint16_t *colour, float opacity, float width, bool filled);
    // The first time: the edit command around a new point-editing command,
    // and shape (taken) as its shape command. Later calls delete shape.
    void attach(QZ::Pinsel::CmdPath *shape);

    QZ::Pinsel::CmdPathEdit2 *edit = nullptr;  // owned
    QZ::Pinsel::CmdPath *shapeWrapper = nullptr; // owned
    QZ::FStroke::AttrColor *attribute = nullptr; // owned
    QZ::FStroke::CatColor *category = nullptr;   // held by the attribute
};

class YCmdSelect : public YCmdBase {
public:
    YCmdSelect() : YCmdBase(0, 0, 0, 0, 0, 0, 0) {}
    ~YCmdSelect() override;
    int kind() const override { return 1; }
    // A point-editing command without a shape command, with Shift inverted.
    QZ::Pinsel::CmdPathEdit2 *build();

private:
    QZ::Pinsel::CmdPathEdit2 *edit_ = nullptr; // owned
};

class YCmdPathLine : public YCmdBase {
public:
    YCmdPathLine() : YCmdBase(0x07, 0, 100, 100, 0, 0, 0) {}
    int kind() const override { return 2; }
    QZ::Pinsel::CmdPathEdit2 *build(const uint16_t *colour, float opacity, float width);
    QZ::FStroke::CmdLine *shapeCommand() const;

    YCmdTool tool;
};

class YCmdPathFan : public YCmdBase {
public:
    YCmdPathFan() : YCmdBase(0, 0, 0, 0, 0, 0, 0) {}
    int kind() const override { return 3; }
    QZ::Pinsel::CmdPathEdit2 *build(const uint16_t *colour, float opacity, float width);
    QZ::FStroke::CmdFan2 *shapeCommand() const;

    YCmdTool tool;
};

class YCmdPathRect : public YCmdBase {
public:
    YCmdPathRect() : YCmdBase(0x17, 0, 100, 100, 0, 0, 0) {}
    int kind() const override { return 4; }
    QZ::Pinsel::CmdPathEdit2 *build(bool filled, const uint16_t *colour, float opacity, float width);
    QZ::FStroke::CmdRect *shapeCommand() const;

    YCmdTool tool;
};

class YCmdPathOval : public YCmdBase {
public:
    YCmdPathOval() : YCmdBase(0x0F, 0, 100, 100, 0, 0, 0) {}
    int kind() const override { return 5; }
    QZ::Pinsel::CmdPathEdit2 *build(bool filled, const uint16_t *colour, float opacity, float width);
    QZ::FStroke::CmdOval *shapeCommand() const;

    YCmdTool tool;
};

class YCmdPathStar : public YCmdBase {
public:
    YCmdPathStar() : YCmdBase(0x2F, 0, 100, 100, 5, 0, 50) {}
    int kind() const override { return 6; }
    QZ::Pinsel::CmdPathEdit2 *build(bool filled, const uint16_t *colour, float opacity, float width);
    QZ::FStroke::CmdOval *shapeCommand() const;

    YCmdTool tool;
};
