#pragma once
// The tool host's drafter (Pinsel::Drafter): a finished vector step becomes
// one raster step of the host (an UndoPath), stamped like every other; its
// hooks go to the host's slots and readouts.
#include "framework/core/Point.h"
#include "framework/stroke/Drafter.h"

#include <cstdint>

namespace QZ {

class Pinsel;

class PinselDrafter : public FStroke::Drafter {
public:
    using PointF = TmpPoint<float>;

    explicit PinselDrafter(Pinsel &host) : host(host) {}
    void takeUndo(void *view, FStroke::UndoAry *step) override;
    int32_t cursorCode() override { return cursor; }
    // Kinds 0 and 1: the host's default cursor 0; 2 to 12: 1024 + kind;
    // others change nothing.
    void setCursorKind(int32_t kind) override;
    bool hookA(int32_t value) override;
    bool editNewString(FStroke::Unit *unit, int32_t flags) override;
    int32_t editStrings(FStroke::ObjectList &attrs) override;
    int32_t hookB(int32_t value) override;
    void documentModified(FStroke::Basis *document, int32_t value, int32_t flag) override;
    void documentNotice(FStroke::Basis *document, int32_t a, int32_t b) override;
    void captureMouse(void *view) override;
    void releaseMouse(void *view) override;
    void resetInfo() override;
    void setInfo(PinselInfo *info) override;
    void setPointInfo(const PointF &point, int32_t kind) override;
    void setPositionInfo(const PointF &point) override;
    void messageJapaneseFont() override;

    Pinsel &host;
    int32_t cursor = -1;
};

} // namespace QZ
