#include "mail/editor/TextMeasure.h"

namespace {

TextMeasure *installed = nullptr;

} // namespace

TextMeasure *TextMeasure::current()
{
    if (!installed)
        installed = defaultTextMeasure();
    return installed;
}

TextMeasure *TextMeasure::install(TextMeasure *measure)
{
    TextMeasure *old = current();
    installed = measure ? measure : defaultTextMeasure();
    return old;
}
