// Skin images and skin text on the screen: a nine-part frame at three
// sizes, a three-part bar, a tiled area, a turned and mirrored image and
// two lines of Japanese text in two attributes, rendered by the skin code
// into planes and shown in a window (skin-images.png). The images are the
// generator's (tools/make-mail-skins); the window shows exactly the planes.
#include "mail/skin/Bitmap.h"
#include "mail/skin/ObjTable.h"
#include "mail/skin/SkinGraphics.h"
#include "mail/skin/SkinRender.h"
#include "mail/skin/SkinText.h"
#include "mail/skin/TextAttr.h"
#include "tests/mail/skin/PlaneWindow.h"
#include "tests/mail/skin/SkinFixtures.h"
#include "tests/mfc/ui/Screenshot.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace QZ;
using namespace QZ::FWindow;
using Pt = SkinPlane8::Point;

constexpr int kWidth = 640, kHeight = 420;

void place(SkinPlaneSet &screen, SkinPlane8 &screenMask, Bitmap *image, int w, int h, uint32_t transform, int x,
           int y)
{
    SkinPlaneSet planes;
    SkinPlane8 mask;
    render(image, w, h, planes, mask, transform);
    composePlaneSet(screen, screenMask, Pt(x, y), planes, mask);
}

} // namespace

TEST(SkinImagesWindow, ImagesAndTextOnTheScreen)
{
    SkinGraphics::instance().setSystem(nullptr); // GDI
    ObjTable table;
    std::vector<std::unique_ptr<Base>> objects;
    {
        SkinTest::Reader r(SkinTest::fixture("images/images.rec"));
        while (!r.atEnd())
            objects.emplace_back(readObject(r.arc, &table));
    }
    {
        SkinTest::Reader r(SkinTest::fixture("images/frame.rec"));
        objects.emplace_back(readObject(r.arc, &table));
    }
    auto image = [&](size_t i) { return dynamic_cast<Bitmap *>(objects.at(i).get()); };
    Bitmap *frame = image(6);
    ASSERT_NE(frame, nullptr);

    SkinPlaneSet screen;
    screen.reset(3, kWidth, kHeight);
    for (int c = 0; c < 3; ++c)
        screen[c].fillRect(IntRect(0, 0, kWidth - 1, kHeight - 1), 240, 255);
    SkinPlane8 screenMask(kWidth, kHeight, 255);

    // The nine-part frame at three sizes, the three-part bar, the tiles.
    place(screen, screenMask, frame, 200, 120, 0, 20, 20);
    place(screen, screenMask, frame, 60, 40, 0, 240, 20);
    place(screen, screenMask, frame, 16, 60, 0, 320, 20);
    frame->drawMode = DrawThreePartH;
    place(screen, screenMask, frame, 260, 20, 0, 350, 20);
    frame->drawMode = DrawNinePart;
    place(screen, screenMask, image(5), 180, 100, 0, 20, 160);
    // The pattern image turned a quarter and mirrored left-right.
    place(screen, screenMask, image(0), 120, 60, 1 | 4, 240, 160);

    // Two lines of text in two attributes.
    TextAttr gothic;
    gothic.face.set("\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e"); // ＭＳ ゴシック
    gothic.size = 24;
    gothic.colour = WRGBColor(0x2000, 0x2000, 0x9000, 0xFFFF);
    TextAttr mincho;
    mincho.face.set(TextChip::kDefaultFace);
    mincho.size = 28;
    mincho.bold = 1;
    mincho.colour = WRGBColor(0xA000, 0x1000, 0x1000, 0xFFFF);
    mincho.charSpace = 2;
    drawText(screen, screenMask, Pt(20, 300), "\x83\x58\x83\x4c\x83\x93\x82\xcc\x95\xb6\x8e\x9a Skin", &gothic,
             255); // スキンの文字 Skin
    drawText(screen, screenMask, Pt(20, 350), "\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x83\x65\x83\x4c\x83\x58\x83\x67",
             &mincho, 255); // 日本語のテキスト

    QZTest::PlaneWindow window(screen, 40, 40, "skin-images");
    window.refresh();
    const std::vector<uint32_t> shown = window.screenPixels();
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const uint32_t expect = (screen[0].getValue(Pt(x, y)) << 16) | (screen[1].getValue(Pt(x, y)) << 8) |
                                    screen[2].getValue(Pt(x, y));
            wrong += shown[static_cast<size_t>(y) * kWidth + x] != expect;
        }
    EXPECT_EQ(wrong, 0);
    // The text drew something in its colour.
    int inked = 0;
    for (int y = 300; y < 330; ++y)
        for (int x = 20; x < 300; ++x)
            inked += screen[2].getValue(Pt(x, y)) == 0x90 && screen[0].getValue(Pt(x, y)) == 0x20;
    EXPECT_GT(inked, 50);
    QZTest::screenshot("skin-images.png", window.hwnd());
}
