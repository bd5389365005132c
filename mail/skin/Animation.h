#pragma once
#include "mail/skin/FWindowBase.h"

#include <cstdint>
#include <vector>

namespace QZ {
namespace FWindow {

class Bitmap;

// Where an animation is in its play: phase 0 not started, 1 forwards, 2
// backwards, 3 stopped; the frame shown; the time of its last change.
struct PlayState {
    int32_t phase = 0;
    int32_t frame = 0;
    uint32_t time = 0;
};

// A sequence of images (type 0x302). Mode 1 plays forwards and back again,
// mode 2 once and stays on its last frame, any other mode loops.
class Animation : public Base {
public:
    struct Frame {
        Ref<Bitmap> image;
        int32_t duration = 200; // milliseconds
        int32_t third = 0;      // stored and written back
    };

    explicit Animation(uint32_t mode = 0);
    // Body after the Base part: an extension block, the mode, the frame
    // count, the frames (each an extension block, an image reference, the
    // duration and the third value as int32, two words), an extension
    // block, four words.
    Animation(ARCBase &archive, ObjTable *table);

    int getType() const override { return TypeAnimation; }
    void writeBody(ARCBase &archive, ObjTable *table) override;

    // Advances the play state (the animation's own with useOwn, else the
    // given one) by the tick count; true when the given state's frame
    // changed. False for an animation without frames.
    bool advance(PlayState &state, bool useOwn);
    // The image of the state's frame (limited to the frames), none
    // without frames.
    Base *frameImage(const PlayState &state) const;

    uint32_t mode;
    std::vector<Frame> frames;
    PlayState own;
};

// Starts a state again (phase 1, frame -1, the time now) when forced or
// when it has stopped.
void restart(PlayState &state, bool force);

} // namespace FWindow
} // namespace QZ
