/*
 * Forwards each clipboard, delete or duplicate edit to the matching drafter call, then sets done
 * without looking at any result.
 */
#include "framework/stroke/AidEdit.h"

#include "framework/stroke/Drafter.h"

namespace QZ {
namespace FStroke {

void AidEditCopy::run(Drafter &drafter)
{
    drafter.copy(window);
    done = 1;
}

void AidEditCut::run(Drafter &drafter)
{
    drafter.cut(view, window, true);
    done = 1;
}

void AidEditClear::run(Drafter &drafter)
{
    drafter.clear(view, true);
    done = 1;
}

void AidEditPaste::run(Drafter &drafter)
{
    FloatRect frame;
    // Without rectSet the drafter gets a null frame, not the default-built one; likewise a null
    // point without pointSet.
    if (rectSet)
        frame = FloatRect(static_cast<float>(rect.left), static_cast<float>(rect.top),
                          static_cast<float>(rect.right), static_cast<float>(rect.bottom));
    drafter.paste(view, pointSet ? &point : nullptr, window, rectSet ? &frame : nullptr, true);
    done = 1;
}

void AidEditDup::run(Drafter &drafter)
{
    drafter.duplicateActive(view, true, 16.0f, 16.0f);
    done = 1;
}

} // namespace FStroke
} // namespace QZ
