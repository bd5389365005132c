// The host tree's clipboard: the process's own, always free.
#include "mail/editor/EditorClipboard.h"

namespace {

// Marker and text are independent: putting one leaves the other in place, and only empty clears
// both.
class ProcessClipboard : public EditorClipboard {
public:
    bool open() override { return true; }
    void close() override {}
    void empty() override
    {
        marker_ = false;
        hasText_ = false;
        text_.clear();
    }
    void putMarker() override { marker_ = true; }
    void putText(const std::string &text) override
    {
        text_ = text;
        hasText_ = true;
    }
    bool getText(std::string &text) override
    {
        // The text is assigned even when none was put, so the caller must go by the result.
        text = text_;
        return hasText_;
    }
    bool hasMarker() override { return marker_; }
    bool hasText() override { return hasText_; }

private:
    bool marker_ = false;
    bool hasText_ = false;
    std::string text_;
};

} // namespace

EditorClipboard *defaultEditorClipboard()
{
    // One instance serves every caller, so what one puts the next can get.
    static ProcessClipboard clipboard;
    return &clipboard;
}
