#pragma once
// Skins: picture buttons painted over hidden placeholder controls of a
// dialog, which reach them through the container the dialog derives from.
// The dialog's window procedure hands each message to relayMessage before
// its normal processing; a released click comes back as onSkinClicked.
#include "album/dialogs/SkinImage.h"
#include "platform/mfc/win32/AfxWin.h"

#include <cstdint>

class QZ_CtrlMother;

// One skin: the window rectangle of its placeholder in the parent's client
// coordinates (a stored rectangle without one).
class QZ_Ctrl {
public:
    explicit QZ_Ctrl(CWnd *placeholder);
    QZ_Ctrl(const QZ_Ctrl &) = delete;
    QZ_Ctrl &operator=(const QZ_Ctrl &) = delete;

    // Client coordinates of the owner window; every edge inside.
    virtual bool hitTest(int x, int y);
    virtual void lButtonDown(int, int) {}
    virtual void lButtonUp(int, int) {}
    virtual void rButtonDown(int, int) {}
    virtual void rButtonUp(int, int) {}
    virtual void mouseMove(int, int) {}
    virtual void mouseOther(int, int) {}
    virtual ~QZ_Ctrl();
    virtual int32_t kind() const = 0;
    // Invalidates the rectangle (with erase) in the placeholder's parent.
    virtual void redraw();
    virtual void draw(CDC *) {}

    RECT rectangle() const;
    // The placeholder's control id; 0 without one.
    int controlId() const;

    HWND placeholder; // the dialog's control (its object may be temporary)
    QZ_CtrlMother *owner = nullptr;
    RECT stored = {0, 0, 0, 0};
    uint8_t enabled = 1;
    uint8_t visible = 1;
    uint8_t tracking = 0;
    int32_t pressed = 0;
};

// Pressed while the mouse holds it and is over it; a release over it is a
// click.
class QZ_CtrlButton : public QZ_Ctrl {
public:
    explicit QZ_CtrlButton(CWnd *placeholder) : QZ_Ctrl(placeholder) {}
    void lButtonDown(int x, int y) override;
    void lButtonUp(int x, int y) override;
    void mouseMove(int x, int y) override;
    int32_t kind() const override { return 1; }
};

// A push button whose normal, pressed and disabled faces are made from one
// icon cell of a strip, in the system's button colours.
class QZ_CtrlButtonSemi3D : public QZ_CtrlButton {
public:
    QZ_CtrlButtonSemi3D(CWnd *placeholder, const SkinStrip &strip, int cellIndex);
    int32_t kind() const override { return 2; }
    void draw(CDC *dc) override;

    SkinButtonPictures pictures;
    const SkinStrip *strip;
    int cellIndex;
};

class QZ_CtrlMother {
public:
    static constexpr int kMaxSkins = 200;

    QZ_CtrlMother();
    // Deletes every skin.
    virtual ~QZ_CtrlMother();
    QZ_CtrlMother(const QZ_CtrlMother &) = delete;
    QZ_CtrlMother &operator=(const QZ_CtrlMother &) = delete;

    // A skin button was clicked: its placeholder's control id.
    virtual void onSkinClicked(int controlId);

    // Takes the skin; when 200 are held already it is neither kept nor
    // deleted.
    void push(QZ_Ctrl *skin);
    // The first skin in the order added under the point that is enabled and
    // visible.
    QZ_Ctrl *skinAt(int x, int y);
    void paintSkins(CDC *dc);
    // Paint (when paintEnabled) and mouse messages to the skins; the caller
    // processes the message normally afterwards.
    void relayMessage(UINT message, WPARAM wParam, LPARAM lParam);

    uint8_t paintEnabled = 1;
    int32_t count = 0;
    QZ_Ctrl *skins[kMaxSkins];
    CWnd *ownerWindow = nullptr;
    QZ_Ctrl *captureSkin = nullptr;
};
