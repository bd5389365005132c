/*
 * Forwards each send-road call to the wrapped FHText, so field values set during a send land in
 * the window's own document and stay there until clearFieldValues.
 */
#include "mail/app/FHTextSendDocument.h"

#include "mail/editor/FHText.h"

// A document with a single item still counts as empty: itemCount() of 1 gives true, 2 gives false.
bool FHTextSendDocument::isEmpty() const { return doc.itemCount() <= 1; }

bool FHTextSendDocument::hasField() const { return doc.hasField(); }

void FHTextSendDocument::setFieldValue(const char *name, const char *value) { doc.setFieldValue(name, value); }

void FHTextSendDocument::clearFieldValues() { doc.clearFieldValues(); }

QZ::String FHTextSendDocument::toPlainText(const char *prefix, const char *suffix, bool withPictographs) const
{
    return doc.toPlainText(prefix, suffix, withPictographs);
}

QZ::String FHTextSendDocument::toMobileHtml() const { return doc.toMobileHtml(); }

void FHTextSendDocument::toHtml(QZ::Array<MailPart> &parts, bool fileMode, const char *htmlBefore,
                                const char *htmlAfter, const char *textPrefix, const char *textSuffix,
                                const char *tableWidth) const
{
    doc.toHtml(parts, fileMode, htmlBefore, htmlAfter, textPrefix, textSuffix, tableWidth);
}
