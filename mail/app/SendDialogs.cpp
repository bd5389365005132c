/*
 * Holds the dialogs around sending: transfer times, confirmation, progress, the reserved date and
 * the response log. Values pass between members and controls through DoDataExchange, which the
 * base OnInitDialog runs; members shown as text must be filled before it, and control members can
 * be used only after it. The progress dialog shares its job with the worker: a timer reads the
 * counters, and the buttons write the cancel and hang-up flags back.
 */
#include "mail/app/SendDialogs.h"

#include "mail/app/CCorvaneApp.h"
#include "mail/app/CDocWnd.h"
#include "mail/app/SendRoad.h"
#include "mail/app/SmtpClient.h"

#include <ctime>

// Send-time dialog.

const int CDialogSendTime::kBitsPerSecond[kSpeeds] = {28800, 56800, 64000, 128000, 256000, 512000};
// Runs parallel to kBitsPerSecond: the same index gives the speed, its control and its text.
const int CDialogSendTime::kStaticIds[kSpeeds] = {IDC_SEND_TIME_28K,  IDC_SEND_TIME_56K,  IDC_SEND_TIME_64K,
                                                  IDC_SEND_TIME_128K, IDC_SEND_TIME_256K, IDC_SEND_TIME_512K};

CDialogSendTime::CDialogSendTime(const SendRequest &request, int sizeBytes, CWnd *parent)
    : CDialog(IDD, parent), request_(request), sizeBytes_(sizeBytes)
{
    // Done in the constructor so that the texts are ready when the base OnInitDialog copies them
    // to the controls.
    for (int i = 0; i < kSpeeds; ++i)
        timeTexts[i] = transferTimeText(sizeBytes_, kBitsPerSecond[i]).c_str();
}

void CDialogSendTime::DoDataExchange(CDataExchange *dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_SEND_RECIPIENTS, recipientList);
    for (int i = 0; i < kSpeeds; ++i)
        DDX_Text(dx, kStaticIds[i], timeTexts[i]);
}

BOOL CDialogSendTime::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Must follow the base call, which attaches recipientList to its window.
    for (const SendHistoryEntry &r : request_.recipients)
        recipientList.AddString(recipientLineText(r.name.c_str(), r.address.c_str()).c_str());
    return TRUE;
}

// Send confirmation.

CDialogSendSure::CDialogSendSure(CWnd *parent) : CDialog(IDD, parent) {}

void CDialogSendSure::DoDataExchange(CDataExchange *dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_CAUTION_ICON, icon);
}

BOOL CDialogSendSure::OnInitDialog()
{
    CDialog::OnInitDialog();
    // A null instance selects the system's own icon, which is shared and must not be destroyed.
    icon.SetIcon(::LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_EXCLAMATION)));
    return TRUE;
}

// Progress dialog.

BEGIN_MESSAGE_MAP(CDialogSendProgress, CDialog)
ON_WM_TIMER()
ON_WM_DESTROY()
ON_BN_CLICKED(IDC_HANG_UP_AFTER, onHangUpClicked)
END_MESSAGE_MAP()

CDialogSendProgress::CDialogSendProgress(HANDLE thread, SendJob &job, CWnd *parent)
    : CDialog(IDD, parent), thread_(thread), job_(job), openedAt_(0), allInOne_(oneRequestForAll(job))
{
}

// Takes a function in place of a thread handle; workerRunning() prefers it whenever it is set.
CDialogSendProgress::CDialogSendProgress(std::function<bool()> workerRunning, SendJob &job, CWnd *parent)
    : CDialog(IDD, parent), thread_(nullptr), running_(std::move(workerRunning)), job_(job), openedAt_(0),
      allInOne_(oneRequestForAll(job))
{
}

void CDialogSendProgress::DoDataExchange(CDataExchange *dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_HANG_UP_AFTER, hangUpCheck);
    DDX_Control(dx, IDCANCEL, cancelButton);
}

uint32_t CDialogSendProgress::tickCount() const { return ::GetTickCount(); }

// No handle, or a failed query, counts as ended, so the dialog closes instead of waiting for ever.
bool CDialogSendProgress::workerRunning() const
{
    if (running_)
        return running_();
    DWORD code = 0;
    return thread_ && ::GetExitCodeThread(thread_, &code) && code == STILL_ACTIVE;
}

BOOL CDialogSendProgress::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Set before the timer starts, since each drawing measures the colour pulse from this moment.
    openedAt_ = tickCount();
    SetTimer(kTimerId, kTimerMs);
    hangUpCheck.SetCheck(job_.hangUpWithoutAsking ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

void CDialogSendProgress::OnDestroy()
{
    KillTimer(kTimerId);
    CDialog::OnDestroy();
}

void CDialogSendProgress::onHangUpClicked() { job_.hangUpWithoutAsking = hangUpCheck.GetCheck() == BST_CHECKED; }

// Only asks the worker to stop. The base method is not called, so the dialog stays open, showing
// the cancelling text, until onTick() sees the worker ended. The disabled button shows that the
// request was taken.
void CDialogSendProgress::OnCancel()
{
    job_.cancelRequested = true;
    cancelButton.EnableWindow(FALSE);
}

void CDialogSendProgress::OnTimer(UINT_PTR id)
{
    if (id == kTimerId)
        onTick();
}

// One timer step: refresh the text, redraw the bar, then decide on closing. The text is set only
// when it changed, which spares the control needless repainting; the bar is drawn each time
// because its colour moves even while the counters stand still.
void CDialogSendProgress::onTick()
{
    const CString text = progressText(snapshotOf(job_), job_.senderAddress.c_str()).c_str();
    if (text != shownText_) {
        SetDlgItemText(IDC_PROGRESS_TEXT, text);
        shownText_ = text;
    }
    drawBar();
    const uint32_t now = tickCount();
    if (close_.tick(now, workerRunning())) {
        // Stopped before the dialog ends, so no further tick is handled on the way out.
        KillTimer(kTimerId);
        EndDialog(1);
    }
}

void CDialogSendProgress::drawBar()
{
    CWnd *area = GetDlgItem(IDC_PROGRESS_BAR);
    if (!area)
        return;
    RECT r;
    area->GetWindowRect(&r);
    ScreenToClient(&r);
    // One snapshot serves both width and colour, so the two agree even if the worker moves on
    // during the drawing.
    const SendProgressSnapshot s = snapshotOf(job_);
    const int w = progressBarWidth(r.right - r.left, s, allInOne_);
    const ProgressColour c = progressColour(progressState(s), tickCount() - openedAt_);
    CClientDC dc(this);
    dc.FillSolidRect(r.left, r.top, w, r.bottom - r.top, RGB(c.r, c.g, c.b));
    // The remainder is painted in the dialog's face colour, which wipes what a wider bar left
    // there. The frame comes last because the fills cover its edge.
    if (w < r.right - r.left)
        dc.FillSolidRect(r.left + w, r.top, r.right - r.left - w, r.bottom - r.top, ::GetSysColor(COLOR_3DFACE));
    dc.Draw3dRect(&r, RGB(132, 130, 132), RGB(255, 255, 255));
}

// Date dialog.

BEGIN_MESSAGE_MAP(CDialogSendReserve, CDialog)
ON_BN_CLICKED(IDC_RESERVE_RELEASE, onRelease)
END_MESSAGE_MAP()

CDialogSendReserve::CDialogSendReserve(CDocWnd *documentWindow, CWnd *parent)
    : CDialog(IDD, parent), year(0), month(0), day(0), hour(0), minute(0), documentWindow_(documentWindow)
{
}

// Each range check has to follow the exchange of its own field directly, because MFC puts the
// focus on the last exchanged control when a check fails.
void CDialogSendReserve::DoDataExchange(CDataExchange *dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_RESERVE_YEAR, year);
    DDV_MinMaxInt(dx, year, 2001, 2030);
    DDX_Text(dx, IDC_RESERVE_MONTH, month);
    DDV_MinMaxInt(dx, month, 1, 12);
    DDX_Text(dx, IDC_RESERVE_DAY, day);
    DDV_MinMaxInt(dx, day, 1, 31);
    DDX_Text(dx, IDC_RESERVE_HOUR, hour);
    DDV_MinMaxInt(dx, hour, 0, 23);
    DDX_Text(dx, IDC_RESERVE_MINUTE, minute);
    DDV_MinMaxInt(dx, minute, 0, 59);
    DDX_Text(dx, IDC_RESERVE_CURRENT, current);
}

// Proposes the stored reservation, or the present local time when none can be read. The base call
// comes last because it copies the members into the fields.
BOOL CDialogSendReserve::OnInitDialog()
{
    std::tm t = {};
    if (!readReservationTime(&t)) {
        const std::time_t now = std::time(nullptr);
        if (const std::tm *local = std::localtime(&now))
            t = *local;
    }
    year = t.tm_year + 1900;
    month = t.tm_mon + 1;
    day = t.tm_mday;
    hour = t.tm_hour;
    minute = t.tm_min;
    return CDialog::OnInitDialog();
}

void CDialogSendReserve::OnOK()
{
    // False when a field is not a number or is out of range; MFC has told the user by then, and
    // the dialog stays open for a correction.
    if (!UpdateData(TRUE))
        return;
    std::tm t = {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = 0;
    // Lets mktime work out whether daylight saving time applies to that date.
    t.tm_isdst = -1;
    // Called for its effect on t: it normalises the fields, so a day the month lacks rolls over,
    // and 31 April is stored as 1 May.
    std::mktime(&t);
    writeReservationTime(t);
    EndDialog(IDOK);
}

void CDialogSendReserve::reservationChanged()
{
    if (documentWindow_)
        documentWindow_->updateReserveControls();
}

// The files are deleted before the document window updates its controls. The result 0 keeps this
// ending distinct from the IDOK of a stored date.
void CDialogSendReserve::onRelease()
{
    deleteReservationFiles();
    reservationChanged();
    EndDialog(0);
}

// Response-log dialog.

CDialogLog::CDialogLog(CWnd *parent) : CDialog(IDD, parent) {}

void CDialogLog::DoDataExchange(CDataExchange *dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_LOG_TEXT, text);
}

BOOL CDialogLog::OnInitDialog()
{
    // A multi-line edit breaks lines at CR LF only.
    text.Empty();
    for (const QZ::String &entry : sessionLog()) {
        text += entry.c_str();
        text += "\r\n";
    }
    // Called after the text is complete, because this is where it reaches the edit control.
    return CDialog::OnInitDialog();
}
