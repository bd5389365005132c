/*
 * Adapts FHText to the SendDocument interface, so that the send road can test, fill in and export
 * a document without depending on the editor's class.
 */
#pragma once
#include "mail/app/SendRoad.h"

class FHText;

// The send road's view of the decorated text document.
class FHTextSendDocument : public SendDocument {
public:
    explicit FHTextSendDocument(FHText &document) : doc(document) {}

    bool isEmpty() const override;
    bool hasField() const override;
    void setFieldValue(const char *name, const char *value) override;
    void clearFieldValues() override;
    QZ::String toPlainText(const char *prefix, const char *suffix, bool withPictographs) const override;
    QZ::String toMobileHtml() const override;
    void toHtml(QZ::Array<MailPart> &parts, bool fileMode, const char *htmlBefore, const char *htmlAfter,
                const char *textPrefix, const char *textSuffix, const char *tableWidth) const override;

private:
    // Borrowed, not owned: the document must outlive this adapter. Const exports still reach the
    // live object.
    FHText &doc;
};
