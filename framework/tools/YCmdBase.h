#pragma once
// The album's drawing-tool parameter objects: each keeps the options of one
// tool of the drawing panel between uses. Parameters are numbered 0 to 5
// (constraint kind, fixed width, fixed height, vertex count, corner radius,
// inner ratio in percent); a tool answers 0 for those it does not have and
// ignores writes to them. Building the tool host commands from them comes
// with the path commands.

class YCmdBase {
public:
    virtual ~YCmdBase() = default;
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

class YCmdSelect : public YCmdBase {
public:
    YCmdSelect() : YCmdBase(0, 0, 0, 0, 0, 0, 0) {}
    int kind() const override { return 1; }
};

class YCmdPathLine : public YCmdBase {
public:
    YCmdPathLine() : YCmdBase(0x07, 0, 100, 100, 0, 0, 0) {}
    int kind() const override { return 2; }
};

class YCmdPathFan : public YCmdBase {
public:
    YCmdPathFan() : YCmdBase(0, 0, 0, 0, 0, 0, 0) {}
    int kind() const override { return 3; }
};

class YCmdPathRect : public YCmdBase {
public:
    YCmdPathRect() : YCmdBase(0x17, 0, 100, 100, 0, 0, 0) {}
    int kind() const override { return 4; }
};

class YCmdPathOval : public YCmdBase {
public:
    YCmdPathOval() : YCmdBase(0x0F, 0, 100, 100, 0, 0, 0) {}
    int kind() const override { return 5; }
};

class YCmdPathStar : public YCmdBase {
public:
    YCmdPathStar() : YCmdBase(0x2F, 0, 100, 100, 5, 0, 50) {}
    int kind() const override { return 6; }
};
