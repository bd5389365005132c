// The host tree has no system clipboard: one of the process's own, always
// free to open.
#include "mail/skin/SkinClipboard.h"

namespace QZ {
namespace FWindow {

namespace {

class ProcessClipboard : public SkinClipboard {
public:
    bool open() override { return true; }
    void close() override {}
    void empty() override
    {
        text_.clear();
        hasText_ = marker_ = false;
    }
    void putText(const std::string &bytes) override
    {
        text_ = bytes;
        text_.push_back('\0');
        hasText_ = true;
    }
    void putMarker() override { marker_ = true; }
    bool hasMarker() override { return marker_; }
    bool getText(std::string &bytes) override
    {
        bytes = text_;
        return hasText_;
    }

private:
    std::string text_;
    bool hasText_ = false, marker_ = false;
};

} // namespace

SkinClipboard &systemSkinClipboard()
{
    static ProcessClipboard clipboard;
    return clipboard;
}

} // namespace FWindow
} // namespace QZ
