/*
 * Forwards both calls to one Seam slot, which takes the default measure when empty.
 */
#include "mail/editor/TextMeasure.h"

#include "mail/editor/Seam.h"

TextMeasure *TextMeasure::current() { return Seam<TextMeasure, defaultTextMeasure>::current(); }

TextMeasure *TextMeasure::install(TextMeasure *replacement)
{
    return Seam<TextMeasure, defaultTextMeasure>::install(replacement);
}
