#pragma once
// The new-album wizard: the user picks a cover, then a page layout, then a
// page background from thumbnail lists; a click on a background writes the
// choices into the caller's album settings and ends the dialog with OK
// (Enter does nothing). The last choices are the wizard's saved state,
// which the application also reads without showing the wizard to make an
// album with the last design.
//
// The album settings dialog edits an album's title, colour and thumbnail
// quality.
#include "album/dialogs/CToolButton.h"
#include "album/dialogs/YDialogBase.h"
#include "controls/FResizeDialog.h"
#include "controls/ShellThumbnailCtrl.h"
#include "framework/core/Array.h"
#include "framework/core/colour/FColor.h"

#include <cstdint>

class CAlbumBookInfo;

class CDlgNewAlbum2 : public FResizeDialog {
    DECLARE_DYNAMIC(CDlgNewAlbum2)
public:
    // The saved state: five 260-byte NUL-terminated paths (cover, layout
    // template, page background, spine, back cover) and three 32-bit flags
    // (cover, back cover, spine).
    static constexpr int kPathBytes = 260;
    static constexpr int kStateSize = 5 * kPathBytes + 3 * 4;
    enum Step { kCoverStep, kLayoutStep, kBackgroundStep };
    static constexpr int kMinTrackWidth = 740, kMinTrackHeight = 488;

    explicit CDlgNewAlbum2(CWnd *parent = nullptr);
    ~CDlgNewAlbum2() override;

    // A path too long for its field is stored as an empty field; a field is
    // read only within its 260 bytes (one without a NUL reads as empty).
    bool setStateData(const void *data, int size) override;
    int stateDataSize() override;
    bool getStateData(void *destination, int size) override;

    BOOL OnInitDialog() override;
    // Enter: nothing. Only a click on a background ends the wizard with OK.
    void OnOK() override;

    // Shows the controls of one step, hides and disables the others'.
    void showStep(int step);
    int currentStep() const { return step_; }

    // The minimum tracking size of the wizard and the design pickers.
    static void applyMinTrackSize(MINMAXINFO *info);
    // The name of the folder that holds the file (between the last two
    // separators); empty for an empty path.
    static CString genreKeyOf(const CString &path);
    // The "Alias" section of a genre file, in file order: keys and shown names.
    static void readGenres(const CString &iniPath, QZ::Array<CString> &keys, CStringArray &names);
    // The list shows the folder; nothing for an empty folder path.
    static void showFolder(FShellThumbnailCtrl &list, const CString &folder);
    // Selects and shows the item of the path, when the list holds it.
    static void selectPath(FShellThumbnailCtrl &list, const CString &path);
    // The file path of a list item, empty when there is none.
    static CString itemPath(const FShellThumbnailCtrl &list, int index);

    CToolButton m_cancelButton, m_coverButton, m_layoutButton, m_backgroundButton;
    CStatic m_backgroundLabel;
    CComboBox m_backgroundGenre;
    FShellThumbnailCtrl2 m_backgroundList;
    FShellThumbnailCtrl2 m_layoutList;
    CStatic m_coverLabel;
    CComboBox m_coverGenre;
    FShellThumbnailCtrl2 m_coverList;

    CString m_coverPath, m_layoutPath, m_backgroundPath, m_spinePath, m_backCoverPath;
    QZ::Array<CString> m_backgroundGenres{0, 16};
    QZ::Array<CString> m_coverGenres{0, 16};
    int32_t m_coverFlag = 1, m_backCoverFlag = 1, m_spineFlag = 1;

    // The caller's settings; required when the dialog is shown.
    CAlbumBookInfo *m_info = nullptr;

protected:
    void DoDataExchange(CDataExchange *dx) override;

    void placeControls(int clientWidth, int clientHeight, bool all);
    void fillGenres(const char *iniName, const CString &currentPath, QZ::Array<CString> &keys, CComboBox &combo);
    CString genreFolder(const QZ::Array<CString> &keys, const CComboBox &combo) const;
    void finish();

    void OnPaint();
    void OnSize(UINT type, int cx, int cy);
    void OnGetMinMaxInfo(MINMAXINFO *info);
    void OnCoverStep();
    void OnLayoutStep();
    void OnBackgroundStep();
    void OnCoverGenre();
    void OnBackgroundGenre();
    void OnListClick(NMHDR *header, LRESULT *result);
    void OnListChanged(NMHDR *header, LRESULT *result);
    void OnListDoubleClick(NMHDR *header, LRESULT *result);

    int step_ = kCoverStep;

    DECLARE_MESSAGE_MAP()
};

class CDlgNewAlbum : public YDialogBase {
    DECLARE_DYNAMIC(CDlgNewAlbum)
public:
    static constexpr int kNameLimit = 40;

    explicit CDlgNewAlbum(CWnd *parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // The colour choice dialog over the current colour; overridable so that
    // tests need not run it.
    virtual bool chooseColour(QZ::WRGBColor &colour);

    CButton m_high, m_normal, m_low;
    CString m_name;
    QZ::WRGBColor m_colour{0, 0, 0, 0xFFFF};
    int32_t m_quality = 320;
    CAlbumBookInfo *m_info = nullptr;

protected:
    void DoDataExchange(CDataExchange *dx) override;
    void setQuality(int32_t quality);
    void OnHigh();
    void OnNormal();
    void OnLow();
    void OnColour();

    DECLARE_MESSAGE_MAP()
};
