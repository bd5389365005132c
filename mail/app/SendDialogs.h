#pragma once
// The modal dialogs around a send: the transfer-time estimate, the
// confirmation of a date-specified mail, the progress dialog that watches
// the send worker, the choice of the delivery date and the response log.
#include "mail/app/SendDialogIds.h"
#include "mail/app/SendDialogTexts.h"
#include "platform/mfc/win32/AfxWin.h"

#include <cstdint>
#include <functional>

struct SendRequest;
struct SendJob;
class CDocWnd;

class CDialogSendTime : public CDialog {
public:
    enum { IDD = IDD_SEND_TIME };

    // The line speeds, in the dialog's row order, and their statics.
    static const int kSpeeds = 6;
    static const int kBitsPerSecond[kSpeeds];
    static const int kStaticIds[kSpeeds];

    CDialogSendTime(const SendRequest &request, int sizeBytes, CWnd *parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange *dx) override;

    CString timeTexts[kSpeeds];
    CListBox recipientList;

private:
    const SendRequest &request_;
    int sizeBytes_;
};

class CDialogSendSure : public CDialog {
public:
    enum { IDD = IDD_SEND_SURE };

    explicit CDialogSendSure(CWnd *parent = nullptr);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange *dx) override;

    CStatic icon;
};

// Cannot be closed by the user: cancel asks the worker to stop; the dialog
// closes itself (with 1) a little over a second after the worker ended.
class CDialogSendProgress : public CDialog {
public:
    enum { IDD = IDD_SEND_PROGRESS };
    static const UINT kTimerId = 1;
    static const UINT kTimerMs = 200;

    // thread: the worker, watched through its exit code.
    CDialogSendProgress(HANDLE thread, SendJob &job, CWnd *parent = nullptr);
    // workerRunning: whether the worker still runs.
    CDialogSendProgress(std::function<bool()> workerRunning, SendJob &job, CWnd *parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange *dx) override;
    void OnCancel() override;
    void OnOK() override {}

    // One timer tick: the text, the bar, and the close once the worker has
    // ended.
    void onTick();
    void drawBar();

    CButton hangUpCheck;
    CButton cancelButton;

protected:
    // Milliseconds of the system's tick count (tests give their own clock).
    virtual uint32_t tickCount() const;
    bool workerRunning() const;

    void OnTimer(UINT_PTR id);
    void OnDestroy();
    void onHangUpClicked();

private:
    HANDLE thread_;
    std::function<bool()> running_;
    SendJob &job_;
    uint32_t openedAt_;
    ProgressCloseWatch close_;
    bool allInOne_;
    CString shownText_;

    DECLARE_MESSAGE_MAP()
};

class CDialogSendReserve : public CDialog {
public:
    enum { IDD = IDD_SEND_RESERVE };

    CDialogSendReserve(CDocWnd *documentWindow, CWnd *parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange *dx) override;
    void OnOK() override;

    int year, month, day, hour, minute;
    CString current;

protected:
    // The document window's skin objects follow the reservation's state.
    virtual void reservationChanged();
    void onRelease();

private:
    CDocWnd *documentWindow_;

    DECLARE_MESSAGE_MAP()
};

class CDialogLog : public CDialog {
public:
    enum { IDD = IDD_SEND_LOG };

    explicit CDialogLog(CWnd *parent = nullptr);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange *dx) override;

    CString text;
};
