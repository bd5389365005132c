/*
 * Steps through a list of timed frames, and reads and writes them in an archive. advance moves a
 * PlayState on by the clock and reports a change of frame, frameImage turns that state into an
 * image, and restart rewinds it. Callers can keep a state each or follow the animation's own.
 */
#include "mail/skin/Animation.h"

#include "mail/skin/ObjTable.h"
#include "mail/skin/SkinArc.h"
#include "mail/skin/SkinClock.h"

namespace QZ {
namespace FWindow {

Animation::Animation(uint32_t m) : mode(m) {}

Animation::Animation(ARCBase &archive, ObjTable *table) : Base(archive, table)
{
    skipExtension(archive);
    mode = static_cast<uint32_t>(archive.readInt32());
    // A frame takes at least 4 + 1 + 16 bytes.
    const int32_t n = readCount(archive, 21);
    frames.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        frames.emplace_back();
        Frame &f = frames.back();
        skipExtension(archive);
        readObjectRef(archive, table, f.image);
        f.duration = archive.readInt32();
        f.third = archive.readInt32();
        // Read past and not kept; writeBody puts zeros there, and both sides must stay in step
        // field by field.
        archive.readInt32();
        archive.readInt32();
    }
    skipExtension(archive);
    for (int i = 0; i < 4; ++i)
        archive.readInt32();
}

void Animation::writeBody(ARCBase &archive, ObjTable *table)
{
    Base::writeBody(archive, table);
    writeExtension(archive);
    archive.writeInt32(static_cast<int32_t>(mode));
    archive.writeInt32(static_cast<int32_t>(frames.size()));
    for (const Frame &f : frames) {
        writeExtension(archive);
        writeObjectRef(archive, table, f.image.base());
        archive.writeInt32(f.duration);
        archive.writeInt32(f.third);
        archive.writeInt32(0);
        archive.writeInt32(0);
    }
    writeExtension(archive);
    for (int i = 0; i < 4; ++i)
        archive.writeInt32(0);
}

// Phase 1 runs forward, 2 backward and 3 stands still on the last frame. At most one step is taken
// per call, however late it comes.
bool Animation::advance(PlayState &given, bool useOwn)
{
    const int32_t n = static_cast<int32_t>(frames.size());
    if (n == 0)
        return false;
    // With useOwn the timing lives in own, and given just receives the frame number.
    PlayState &s = useOwn ? own : given;
    const uint32_t now = tickCount();
    const int32_t c = s.frame < n - 1 ? s.frame : n - 1;
    if (s.phase == 0)
        s.phase = 1;
    int32_t f = c < 0 ? 0 : c;
    const int32_t d = frames[static_cast<size_t>(f)].duration;
    // Unsigned tick arithmetic: the counter may wrap.
    const bool due = now - s.time > static_cast<uint32_t>(d);
    if (s.phase == 1 && due) {
        ++f;
        if (f >= n) {
            // With three frames, mode 1 plays 0 1 2 1 0 1, showing each end once per turn; mode 2
            // stops at 2, and other modes go back to 0.
            if (mode == 1) {
                s.phase = 2;
                f = n - 2;
            } else {
                f = 0;
                if (mode == 2) {
                    s.phase = 3;
                    f = n - 1;
                }
            }
        }
        s.time = now;
    } else if (s.phase == 2 && due) {
        if (c > 0) {
            f = c - 1;
        } else {
            s.phase = 1;
            f = 1;
        }
        s.time = now;
    }
    if (useOwn)
        own.frame = f;
    if (given.frame == f)
        return false;
    given.frame = f;
    return true;
}

Base *Animation::frameImage(const PlayState &state) const
{
    const int32_t n = static_cast<int32_t>(frames.size());
    if (n == 0)
        return nullptr;
    const int32_t i = state.frame < 0 ? 0 : state.frame >= n ? n - 1 : state.frame;
    return frames[static_cast<size_t>(i)].image.base();
}

// Without force it acts only on a state that has finished.
void restart(PlayState &state, bool force)
{
    if (!force && state.phase != 3)
        return;
    state.phase = 1;
    // No real frame is -1, so the next advance over an animation with frames reports a change.
    state.frame = -1;
    state.time = tickCount();
}

} // namespace FWindow
} // namespace QZ
