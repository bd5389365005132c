#pragma once
// The tool-object protocol of the tool host: the input every tool object
// takes, and the named object with a parameter block and stage hooks that
// aids, commands, compose modes and filters derive from.
#include "framework/core/String.h"
#include "framework/tools/Pinsel.h"

#include <cstdint>

namespace QZ {

// The input of every tool object. Points are in the coordinates of the
// bitmap the view shows, already rounded for the receiver; pressure and
// flags pass through from the view.
class Pinsel::Evt {
public:
    Evt() = default;
    virtual ~Evt() = default;
    Evt(const Evt &) = delete;
    Evt &operator=(const Evt &) = delete;

    virtual void buttonDown(void *view, Pinsel &host, const PointF &point, int pressure, uint32_t flags, int hit);
    virtual void buttonUp(void *view, Pinsel &host, const PointF &point, int pressure, uint32_t flags, int hit);
    virtual void rightButtonDown(void *view, Pinsel &host, const PointF &point, int pressure, uint32_t flags,
                                 int hit);
    virtual void rightButtonUp(void *view, Pinsel &host, const PointF &point, int pressure, uint32_t flags,
                               int hit);
    virtual void mouseMove(void *view, Pinsel &host, const PointF &point, int pressure, uint32_t flags, int hit);
    virtual void keyDown(void *view, Pinsel &host, int key, int repeat);
    virtual void keyUp(void *view, Pinsel &host, int key, int repeat);
    virtual void idle(void *data, Pinsel &host);
};

// A named tool object with a parameter block and the stage hooks that
// compose modes and filters implement.
class Pinsel::Obj : public Pinsel::Evt {
public:
    // The object's parameter block (none: null) and its size in bytes.
    virtual void *paramBlock(int32_t *size);
    virtual void paramsChanged() {}
    // Reads exactly the block's size into the block, then paramsChanged;
    // short data is the archive's failure.
    virtual void readParams(ARCBase &archive);
    virtual void writeParams(ARCBase &archive);
    virtual void stageReset(int32_t) {}
    virtual void stageMark(int32_t, int32_t) {}
    virtual bool isDirect(int32_t) { return true; }
    virtual bool stageQuery(int32_t) { return false; }
    virtual bool begin(void *, Pinsel &) { return true; }
    virtual void end(void *, Pinsel &) {}

    String name;
};

// An outside record linked to a host; the host clears the link when it goes.
class Pinsel::Observer {
public:
    Pinsel *host = nullptr;
};

} // namespace QZ
