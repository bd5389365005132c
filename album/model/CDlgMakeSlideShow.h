#pragma once
// The slide-show export's settings (template 260): the interval in seconds,
// loop or one pass, the transition through the transition library's own
// dialog over two preview pictures, the picture size and the music file.
#include "album/model/SlideShow.h"
#include "platform/mfc/win32/AfxWin.h"

namespace QZ {
class FBitmap;
}

class CDlgMakeSlideShow : public CDialog {
public:
    static constexpr UINT IDD = 260;
    CDlgMakeSlideShow(SlideShowSettings &settings, SlideShowEffect &effect, QZ::FBitmap *previewA,
                      QZ::FBitmap *previewB, CWnd *parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // The settings from the members: false (nothing filled) when the
    // interval in milliseconds does not fit.
    bool fillSettings();
    // The picture size of a size radio; the screen's for any other.
    static void pictureSize(int radio, int32_t &width, int32_t &height);
    // Runs the transition library's dialog (ordinal 4 of program folder +
    // "Transition.dll") over the previews; the five parameters are copied
    // back whatever it did. False when the library or its entry is missing.
    bool runEffectDialog();

    SlideShowSettings &settings;
    SlideShowEffect &effect;
    QZ::FBitmap *previewA, *previewB;
    int m_interval = 5;
    int m_loopMode = 0;
    CString m_musicPath;
    int m_sizeRadio = 1322;

protected:
    void OnLoop();
    void OnOnce();
    void OnBrowse();
    void OnEffect() { runEffectDialog(); }
    DECLARE_MESSAGE_MAP()
};
