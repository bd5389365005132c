/*
 * Binds messages and commands to member functions through tables written with macros.
 * BEGIN_MESSAGE_MAP, the entry macros and END_MESSAGE_MAP together form one function that returns
 * the class's table, linked to that of its base. An entry is a match key (message, code, id range)
 * and a captureless lambda that casts the target, unpacks AFX_MSGCALL and reports whether the
 * message was handled. Window messages use code 0 and id 0; commands and notifications use all
 * three parts of the key. CCmdUI travels through the same lookup as the pExtra of an update.
 */
#pragma once
// Message maps and command targets. A message map is a static table of
// entries, each with a small adapter that unpacks the message for its
// handler; one dispatcher (CWnd::OnWndMsg and CCmdTarget::OnCmdMsg) walks the
// tables from the class up to its bases. Commands, control notifications,
// WM_NOTIFY, the update of command user interface and reflected
// notifications all pass through OnCmdMsg.
#include "platform/mfc/Afx.h"
#include "platform/mfc/Win.h"

class CCmdTarget;
class CCmdUI;
// Pointers are enough for the declarations here, but macros that call CMenu::FromHandle or
// CWnd::FromHandle need the full classes wherever a map is written.
class CMenu;
class CWnd;

// The message being dispatched, with the adapter's result.
struct AFX_MSGCALL {
    UINT message;
    // OnCmdMsg passes 0 for wParam and lParam; its handlers get their data from nID, nCode and
    // pExtra.
    WPARAM wParam;
    LPARAM lParam;
    UINT nID;     // command or control id
    // For WM_NOTIFY this keeps the packed value given to OnCmdMsg, not just the low word used for
    // matching. The WM_CTLCOLOR entries read the kind of control from it.
    int nCode;    // notification code
    void *pExtra; // CCmdUI* for updates, AFX_NOTIFY* for WM_NOTIFY
    // Written by adapters whose handler returns a value for Windows. OnCmdMsg starts it at 0 and
    // drops it, so a WM_NOTIFY handler answers through AFX_NOTIFY::pResult instead.
    LRESULT result;
};
// Returns TRUE when the message counts as handled. It is a plain function pointer, so an adapter
// lambda cannot capture anything; what it needs must come through target and call.
typedef BOOL (*AFX_MSGTHUNK)(CCmdTarget *target, AFX_MSGCALL &call);

// One row of a table. It matches when message and code are equal and the id lies in nID to
// nLastID, both ends included; a single id is stored in both fields.
struct AFX_MSGMAP_ENTRY {
    UINT nMessage;
    UINT nCode;
    UINT nID;
    UINT nLastID;
    const UINT *pRegistered; // ON_REGISTERED_MESSAGE: the message number, known at run time
    // Null only in the closing row, which is how the search knows where the table ends.
    AFX_MSGTHUNK pfn;
};

struct AFX_MSGMAP {
    // A function rather than a pointer to the map, so a table can be set up without its base's
    // table existing yet. Null in CCmdTarget's own map, which ends the walk.
    const AFX_MSGMAP *(*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY *lpEntries;
};

// The WM_NOTIFY data passed as pExtra.
struct AFX_NOTIFY {
    // Where the handler stores the value that the sender of WM_NOTIFY gets back.
    LRESULT *pResult;
    NMHDR *pNMHDR;
};

// Filled by OnCmdMsg when asked only whether a handler exists.
struct AFX_CMDHANDLERINFO {
    // Set to the target whose map holds the entry; the handler itself is not run.
    CCmdTarget *pTarget;
};

// Codes of OnCmdMsg besides control notifications.
enum : int {
    // The same value as BN_CLICKED, so a button click and a menu command with one id match the
    // same entries.
    CN_COMMAND = 0,
    // Becomes 0xFFFFFFFF as a UINT, which no 16-bit notification code can equal.
    CN_UPDATE_COMMAND_UI = -1,
};

// Private messages of the library (the numbers the programs' Parts use).
#define WM_SETMESSAGESTRING 0x0362
// Like its neighbours, this number lies below WM_USER (0x0400), so it cannot collide with messages
// a program numbers from WM_USER up.
#define WM_IDLEUPDATECMDUI 0x0363
#define WM_INITIALUPDATE 0x0364
#define WM_COMMANDHELP 0x0365
#define WM_HELPHITTEST 0x0366
#define WM_EXITHELPMODE 0x0367
#define WM_RECALCPARENT 0x0368
#define WM_SIZEPARENT 0x0361
#define WM_KICKIDLE 0x036A
#ifndef WM_CTLCOLOR
// Win32 sends separate messages from WM_CTLCOLORMSGBOX (0x0132) to WM_CTLCOLORSTATIC (0x0138).
// None of them equals this key, so a lookup has to use 0x0019 and hand over the kind in
// call.nCode.
#define WM_CTLCOLOR 0x0019 // the entry of every WM_CTLCOLOR* message
#endif
// Base of reflected messages: a child receives WM_REFLECT_BASE + message.
#define WM_REFLECT_BASE 0xBC00

// Base of everything that can own a message map. The adapters static_cast a CCmdTarget pointer to
// the class that wrote the entry, so a map must only ever be searched for an object of that class
// or one derived from it.
class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;
    ~CCmdTarget() override = default;
    // A target is identified by its address, for example in AFX_CMDHANDLERINFO::pTarget, so a copy
    // would be a different target.
    CCmdTarget(const CCmdTarget &) = delete;
    CCmdTarget &operator=(const CCmdTarget &) = delete;

    // Runs the handler of the command, notification or update in this
    // target's map. With handlerInfo, only reports whether one exists.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo);

    // The busy cursor while long work runs (+1 on, -1 off, 0 restore).
    void BeginWaitCursor();
    void EndWaitCursor();
    // Needed after something else has changed the cursor, such as WM_SETCURSOR on a mouse move
    // while messages are pumped.
    void RestoreWaitCursor();

    // The map of exactly this class, named statically so that END_MESSAGE_MAP of a derived class
    // can link to it.
    static const AFX_MSGMAP *GetThisMessageMap();
    // Virtual, so a search begins at the most derived class that has a map. A class without
    // DECLARE_MESSAGE_MAP simply uses the one it inherits.
    virtual const AFX_MSGMAP *GetMessageMap() const;

protected:
    // The first entry of the map chain for message/code/id, or nullptr.
    static const AFX_MSGMAP_ENTRY *FindEntry(const AFX_MSGMAP *map, UINT message, UINT code, UINT id);
};

// State of one command's user interface (a menu item or a control), filled by
// the ON_UPDATE_COMMAND_UI handler.
class CCmdUI {
public:
    CCmdUI() = default;
    virtual ~CCmdUI() = default;

    // Virtual like the other setters, so a subclass can apply the state to something that is
    // neither a menu item nor a window.
    virtual void Enable(BOOL on = TRUE);
    virtual void SetCheck(int check = 1); // 0 off, 1 on, 2 indeterminate
    virtual void SetRadio(BOOL on = TRUE);
    virtual void SetText(LPCSTR text);
    // Lets the handler pass the update on to the next target.
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Routes the update to target; an item nobody handles is disabled when
    // disableIfNoHandler is set and no command handler exists either.
    BOOL DoUpdate(CCmdTarget *target, BOOL disableIfNoHandler);

    // DoUpdate does nothing and returns TRUE when this is 0.
    UINT m_nID = 0;
    // Position of the item in m_pMenu, not its command id; the setters address menu items by
    // position.
    UINT m_nIndex = 0;
    // When set, the setters work on the menu and ignore m_pOther.
    CMenu *m_pMenu = nullptr;
    // Set when the item opens a pop-up. Enable, SetCheck, SetRadio and SetText then leave the item
    // unchanged.
    CMenu *m_pSubMenu = nullptr;
    // The control to update when m_pMenu is null.
    CWnd *m_pOther = nullptr;
    UINT m_nIndexMax = 0;
    // Reset by DoUpdate and set by Enable. An override of Enable must set it too, or DoUpdate may
    // disable an item that its handler has just enabled.
    BOOL m_bEnableChanged = FALSE;
    // Cleared by OnCmdMsg just before the handler runs, so setting it earlier has no effect.
    BOOL m_bContinueRouting = FALSE;
    CMenu *m_pParentMenu = nullptr;
};

// ---- map declaration --------------------------------------------------------

#define DECLARE_MESSAGE_MAP()                                                                                          \
protected:                                                                                                             \
    static const AFX_MSGMAP *GetThisMessageMap();                                                                      \
    const AFX_MSGMAP *GetMessageMap() const override;

// Opens the map function and leaves it in the middle of the array, so only entry macros may follow
// until END_MESSAGE_MAP. The entries bring their own commas. The two typedefs supply the class
// names that the adapters and the closing macro refer to. The class must contain
// DECLARE_MESSAGE_MAP.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                                         \
    const AFX_MSGMAP *theClass::GetMessageMap() const { return GetThisMessageMap(); }                                  \
    const AFX_MSGMAP *theClass::GetThisMessageMap()                                                                    \
    {                                                                                                                  \
        typedef theClass ThisClass;                                                                                    \
        typedef baseClass TheBaseClass;                                                                                \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

// Adds the closing row with a null pfn, without which FindEntry would run past the array. The base
// is linked by the address of its function, which is called only when the search gets that far.
#define END_MESSAGE_MAP()                                                                                              \
    {0, 0, 0, 0, nullptr, nullptr}                                                                                     \
    }                                                                                                                  \
    ;                                                                                                                  \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]};                      \
    return &messageMap;                                                                                                \
    }

// The adapter of one entry: `self` is the target as ThisClass, `call` the
// message. Written inside the class's own map function, so protected
// handlers are reachable.
#define QZ_MSG_THUNK(...)                                                                                              \
    [](CCmdTarget *qzTarget, AFX_MSGCALL &call) -> BOOL {                                                             \
        ThisClass *self = static_cast<ThisClass *>(qzTarget);                                                          \
        (void)self;                                                                                                    \
        (void)call;                                                                                                    \
        __VA_ARGS__;                                                                                                   \
        return TRUE;                                                                                                   \
    }
// Entry for a window message. Its adapter always answers TRUE, so an entry of a base class for the
// same message runs only if the handler calls that base handler itself.
#define QZ_MSG_ENTRY(message, ...) {message, 0, 0, 0, nullptr, QZ_MSG_THUNK(__VA_ARGS__)},

// ---- commands and notifications --------------------------------------------

#define ON_COMMAND(id, memberFxn) {WM_COMMAND, CN_COMMAND, (id), (id), nullptr, QZ_MSG_THUNK(self->memberFxn())},
// One handler for a run of ids, both ends included. With 100 to 109 it serves ten commands and can
// take call.nID - 100 as an index from 0 to 9.
#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                                                        \
    {WM_COMMAND, CN_COMMAND, (id), (idLast), nullptr, QZ_MSG_THUNK(self->memberFxn(call.nID))},
// The handler answers whether it handled the command.
#define ON_COMMAND_EX(id, memberFxn)                                                                                   \
    {WM_COMMAND, CN_COMMAND, (id), (id), nullptr, [](CCmdTarget *t, AFX_MSGCALL &c) -> BOOL {                         \
         return static_cast<ThisClass *>(t)->memberFxn(c.nID) ? TRUE : FALSE;                                          \
     }},
// The cast is needed because -1 may not be narrowed to UINT inside braces. The adapter's TRUE is
// ignored; the handler declines by calling ContinueRouting.
#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                                                            \
    {WM_COMMAND, static_cast<UINT>(CN_UPDATE_COMMAND_UI), (id), (id), nullptr,                                         \
     QZ_MSG_THUNK(self->memberFxn(static_cast<CCmdUI *>(call.pExtra)))},
// The handler receives only the CCmdUI and tells the commands apart by its m_nID.
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn)                                                              \
    {WM_COMMAND, static_cast<UINT>(CN_UPDATE_COMMAND_UI), (id), (idLast), nullptr,                                     \
     QZ_MSG_THUNK(self->memberFxn(static_cast<CCmdUI *>(call.pExtra)))},
// The handler gets neither id nor code. Codes of different control classes overlap, so the id has
// to be the one that tells the controls apart.
#define ON_CONTROL(code, id, memberFxn)                                                                                \
    {WM_COMMAND, static_cast<UINT>(code), (id), (id), nullptr, QZ_MSG_THUNK(self->memberFxn())},
#define ON_CONTROL_RANGE(code, id, idLast, memberFxn)                                                                  \
    {WM_COMMAND, static_cast<UINT>(code), (id), (idLast), nullptr, QZ_MSG_THUNK(self->memberFxn(call.nID))},
// Notification codes are negative numbers held in 32 bits, while OnCmdMsg compares only the low
// word. NM_CLICK, 0xFFFFFFFE, is therefore stored as 0xFFFE; without the WORD cast it would never
// match.
#define ON_NOTIFY(code, id, memberFxn)                                                                                 \
    {WM_NOTIFY, static_cast<UINT>(static_cast<WORD>(code)), (id), (id), nullptr,                                       \
     QZ_MSG_THUNK(AFX_NOTIFY *n = static_cast<AFX_NOTIFY *>(call.pExtra); self->memberFxn(n->pNMHDR, n->pResult))},
// The id comes first in the handler's arguments, so one handler can serve several controls.
#define ON_NOTIFY_RANGE(code, id, idLast, memberFxn)                                                                   \
    {WM_NOTIFY, static_cast<UINT>(static_cast<WORD>(code)), (id), (idLast), nullptr,                                   \
     QZ_MSG_THUNK(AFX_NOTIFY *n = static_cast<AFX_NOTIFY *>(call.pExtra);                                             \
                  self->memberFxn(call.nID, n->pNMHDR, n->pResult))},
// Handled by the control itself, before (and instead of) its parent.
#define ON_NOTIFY_REFLECT(code, memberFxn)                                                                             \
    {WM_REFLECT_BASE + WM_NOTIFY, static_cast<UINT>(static_cast<WORD>(code)), 0, 0, nullptr,                           \
     QZ_MSG_THUNK(AFX_NOTIFY *n = static_cast<AFX_NOTIFY *>(call.pExtra); self->memberFxn(n->pNMHDR, n->pResult))},
// As ON_NOTIFY_REFLECT; a FALSE answer lets the parent see it as well.
#define ON_NOTIFY_REFLECT_EX(code, memberFxn)                                                                          \
    {WM_REFLECT_BASE + WM_NOTIFY, static_cast<UINT>(static_cast<WORD>(code)), 0, 0, nullptr,                           \
     [](CCmdTarget *t, AFX_MSGCALL &c) -> BOOL {                                                                       \
         AFX_NOTIFY *n = static_cast<AFX_NOTIFY *>(c.pExtra);                                                          \
         return static_cast<ThisClass *>(t)->memberFxn(n->pNMHDR, n->pResult) ? TRUE : FALSE;                          \
     }},
// Keyed 0xBC00 + 0x0111 = 0xBD11 with id 0, so the lookup must pass id 0 whatever id the control
// has. The adapter always answers TRUE; the handler cannot decline.
#define ON_CONTROL_REFLECT(code, memberFxn)                                                                            \
    {WM_REFLECT_BASE + WM_COMMAND, static_cast<UINT>(code), 0, 0, nullptr, QZ_MSG_THUNK(self->memberFxn())},

// BN_CLICKED is 0, so this entry is equivalent to ON_COMMAND for the same id, and the earlier of
// the two in a map wins.
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
// Arrives after the new text has been drawn, EN_UPDATE before. Setting the text from the handler
// can raise the notification again, so guard against recursion.
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
// Follows a choice by the user; CB_SETCURSEL from the program does not raise it.
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
// Has the same number, 1, as CBN_SELCHANGE. The list box needs the LBS_NOTIFY style to send it.
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
// STN_CLICKED is 0 too, so it matches like a command. A static control sends it only with the
// SS_NOTIFY style.
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)

// ---- window messages --------------------------------------------------------

#define ON_MESSAGE(message, memberFxn)                                                                                 \
    {(message), 0, 0, 0, nullptr, QZ_MSG_THUNK(call.result = self->memberFxn(call.wParam, call.lParam))},
// Stores the address of the variable, and FindEntry reads its value at each lookup, so the number
// may be registered after the table exists. The variable must have static storage. The 0xC000 is
// never compared, because pRegistered takes its place.
#define ON_REGISTERED_MESSAGE(messageVariable, memberFxn)                                                              \
    {0xC000, 0, 0, 0, &(messageVariable), QZ_MSG_THUNK(call.result = self->memberFxn(call.wParam, call.lParam))},

// Going through short keeps the sign: x = -5, on a monitor left of the primary one, arrives as
// 0xFFFB and would otherwise read as 65531.
#define QZ_POINT_ARG CPoint(static_cast<int>(static_cast<short>(LOWORD(call.lParam))),                                \
                            static_cast<int>(static_cast<short>(HIWORD(call.lParam))))
// The first argument is wParam unchanged: key and button flags for client messages, with the point
// in client coordinates.
#define QZ_MOUSE_ENTRY(message, memberFxn)                                                                             \
    QZ_MSG_ENTRY(message, self->memberFxn(static_cast<UINT>(call.wParam), QZ_POINT_ARG))
// Splits lParam into repeat count and flags. Releasing the A key gives 0xC01E0001: count 1 and
// flags 0xC01E, whose low byte is the scan code 0x1E.
#define QZ_KEY_ENTRY(message, memberFxn)                                                                               \
    QZ_MSG_ENTRY(message, self->memberFxn(static_cast<UINT>(call.wParam), static_cast<UINT>(LOWORD(call.lParam)),     \
                                          static_cast<UINT>(HIWORD(call.lParam))))

// The handler's value goes back to Windows: 0 lets creation go on, -1 makes it fail.
#define ON_WM_CREATE()                                                                                                 \
    QZ_MSG_ENTRY(WM_CREATE, call.result = self->OnCreate(reinterpret_cast<LPCREATESTRUCT>(call.lParam)))
// The child windows still exist at this point, so their contents can still be read here.
#define ON_WM_DESTROY() QZ_MSG_ENTRY(WM_DESTROY, self->OnDestroy())
// The last message a window receives; its handle must not be used afterwards.
#define ON_WM_NCDESTROY() QZ_MSG_ENTRY(WM_NCDESTROY, self->OnNcDestroy())
#define ON_WM_CLOSE() QZ_MSG_ENTRY(WM_CLOSE, self->OnClose())
#define ON_WM_PAINT() QZ_MSG_ENTRY(WM_PAINT, self->OnPaint())
// A nonzero answer says that the background is done; 0 leaves it marked for erasing at the next
// paint.
#define ON_WM_ERASEBKGND()                                                                                             \
    QZ_MSG_ENTRY(WM_ERASEBKGND, call.result = self->OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(call.wParam))))
// Minimizing sends a size of 0 by 0, so layout code that divides by the width or height must check
// for it.
#define ON_WM_SIZE()                                                                                                   \
    QZ_MSG_ENTRY(WM_SIZE, self->OnSize(static_cast<UINT>(call.wParam), static_cast<short>(LOWORD(call.lParam)),       \
                                       static_cast<short>(HIWORD(call.lParam))))
#define ON_WM_MOVE()                                                                                                   \
    QZ_MSG_ENTRY(WM_MOVE, self->OnMove(static_cast<short>(LOWORD(call.lParam)), static_cast<short>(HIWORD(call.lParam))))
// Passed at pointer width, so a timer id that holds an address survives on 64-bit Windows.
#define ON_WM_TIMER() QZ_MSG_ENTRY(WM_TIMER, self->OnTimer(static_cast<UINT_PTR>(call.wParam)))
#define ON_WM_LBUTTONDOWN() QZ_MOUSE_ENTRY(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() QZ_MOUSE_ENTRY(WM_LBUTTONUP, OnLButtonUp)
// Sent only to window classes with CS_DBLCLKS. It replaces the second WM_LBUTTONDOWN, so a handler
// that counts presses must cover both messages.
#define ON_WM_LBUTTONDBLCLK() QZ_MOUSE_ENTRY(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() QZ_MOUSE_ENTRY(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() QZ_MOUSE_ENTRY(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() QZ_MOUSE_ENTRY(WM_RBUTTONDBLCLK, OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() QZ_MOUSE_ENTRY(WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MBUTTONUP() QZ_MOUSE_ENTRY(WM_MBUTTONUP, OnMButtonUp)
#define ON_WM_MBUTTONDBLCLK() QZ_MOUSE_ENTRY(WM_MBUTTONDBLCLK, OnMButtonDblClk)
#define ON_WM_MOUSEMOVE() QZ_MOUSE_ENTRY(WM_MOUSEMOVE, OnMouseMove)
// For the non-client messages the first argument is a hit-test code such as HTCAPTION, and the
// point is in screen coordinates.
#define ON_WM_NCLBUTTONDOWN() QZ_MOUSE_ENTRY(WM_NCLBUTTONDOWN, OnNcLButtonDown)
#define ON_WM_NCLBUTTONUP() QZ_MOUSE_ENTRY(WM_NCLBUTTONUP, OnNcLButtonUp)
#define ON_WM_NCRBUTTONDOWN() QZ_MOUSE_ENTRY(WM_NCRBUTTONDOWN, OnNcRButtonDown)
#define ON_WM_NCMBUTTONDOWN() QZ_MOUSE_ENTRY(WM_NCMBUTTONDOWN, OnNcMButtonDown)
// The high word is signed: one notch towards the user arrives as 0xFF88, which is -120. The point
// is in screen coordinates, unlike that of the button messages.
#define ON_WM_MOUSEWHEEL()                                                                                             \
    QZ_MSG_ENTRY(WM_MOUSEWHEEL, call.result = self->OnMouseWheel(static_cast<UINT>(LOWORD(call.wParam)),              \
                                                                 static_cast<short>(HIWORD(call.wParam)), QZ_POINT_ARG))
#define ON_WM_KEYDOWN() QZ_KEY_ENTRY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() QZ_KEY_ENTRY(WM_KEYUP, OnKeyUp)
// The first argument is a character code here, not a virtual key as in OnKeyDown.
#define ON_WM_CHAR() QZ_KEY_ENTRY(WM_CHAR, OnChar)
#define ON_WM_SYSKEYDOWN() QZ_KEY_ENTRY(WM_SYSKEYDOWN, OnSysKeyDown)
#define ON_WM_SYSKEYUP() QZ_KEY_ENTRY(WM_SYSKEYUP, OnSysKeyUp)
// The argument is the window that lost the focus; its handle is null when there is none.
#define ON_WM_SETFOCUS() QZ_MSG_ENTRY(WM_SETFOCUS, self->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(call.wParam))))
// Here the argument is the window about to receive the focus, which may belong to another program.
#define ON_WM_KILLFOCUS()                                                                                              \
    QZ_MSG_ENTRY(WM_KILLFOCUS, self->OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(call.wParam))))
// The position is sign-extended before it becomes a UINT, so 0xFFFB turns into 0xFFFFFFFB and
// reads as -5 once cast to int. Only 16 bits arrive; larger ranges need GetScrollInfo. The handle
// is null for the window's own scroll bar. The cast to CScrollBar is unchecked, and a slider sends
// this message as well.
#define ON_WM_HSCROLL()                                                                                                \
    QZ_MSG_ENTRY(WM_HSCROLL, self->OnHScroll(static_cast<UINT>(LOWORD(call.wParam)),                                   \
                                             static_cast<UINT>(static_cast<short>(HIWORD(call.wParam))),             \
                                             reinterpret_cast<CScrollBar *>(                                          \
                                                 CWnd::FromHandle(reinterpret_cast<HWND>(call.lParam)))))
// The same rules as for ON_WM_HSCROLL hold for position and sender.
#define ON_WM_VSCROLL()                                                                                                \
    QZ_MSG_ENTRY(WM_VSCROLL, self->OnVScroll(static_cast<UINT>(LOWORD(call.wParam)),                                   \
                                             static_cast<UINT>(static_cast<short>(HIWORD(call.wParam))),             \
                                             reinterpret_cast<CScrollBar *>(                                          \
                                                 CWnd::FromHandle(reinterpret_cast<HWND>(call.lParam)))))
// The handler answers by changing the structure in place. The message can arrive before WM_CREATE,
// so members set up there may not be ready.
#define ON_WM_GETMINMAXINFO()                                                                                          \
    QZ_MSG_ENTRY(WM_GETMINMAXINFO, self->OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO *>(call.lParam)))
// The data is valid only during the call; a handler that needs it later must copy it.
#define ON_WM_COPYDATA()                                                                                               \
    QZ_MSG_ENTRY(WM_COPYDATA, call.result = self->OnCopyData(CWnd::FromHandle(reinterpret_cast<HWND>(call.wParam)),   \
                                                             reinterpret_cast<COPYDATASTRUCT *>(call.lParam)))
// The point is in screen coordinates. The returned HT code decides which non-client or client
// mouse messages follow.
#define ON_WM_NCHITTEST() QZ_MSG_ENTRY(WM_NCHITTEST, call.result = self->OnNcHitTest(QZ_POINT_ARG))
// The first argument is a command id, but a position when the flags contain MF_POPUP. Closing the
// menu sends flags 0xFFFF with a null menu handle.
#define ON_WM_MENUSELECT()                                                                                             \
    QZ_MSG_ENTRY(WM_MENUSELECT, self->OnMenuSelect(static_cast<UINT>(LOWORD(call.wParam)),                             \
                                                   static_cast<UINT>(HIWORD(call.wParam)),                             \
                                                   reinterpret_cast<HMENU>(call.lParam)))
// The index is the position of the pop-up in its parent; the last argument is TRUE for the window
// menu.
#define ON_WM_INITMENUPOPUP()                                                                                          \
    QZ_MSG_ENTRY(WM_INITMENUPOPUP, self->OnInitMenuPopup(CMenu::FromHandle(reinterpret_cast<HMENU>(call.wParam)),      \
                                                         static_cast<UINT>(LOWORD(call.lParam)),                       \
                                                         static_cast<BOOL>(HIWORD(call.lParam))))
// The handler owns the HDROP and must release it with DragFinish.
#define ON_WM_DROPFILES() QZ_MSG_ENTRY(WM_DROPFILES, self->OnDropFiles(reinterpret_cast<HDROP>(call.wParam)))
// The event in the first argument decides whether the second is a pointer to device data, so test
// the event before using it.
#define ON_WM_DEVICECHANGE()                                                                                           \
    QZ_MSG_ENTRY(WM_DEVICECHANGE, call.result = self->OnDeviceChange(static_cast<UINT>(call.wParam),                  \
                                                                     static_cast<DWORD_PTR>(call.lParam)))
#define ON_WM_SHOWWINDOW()                                                                                             \
    QZ_MSG_ENTRY(WM_SHOWWINDOW, self->OnShowWindow(static_cast<BOOL>(call.wParam), static_cast<UINT>(call.lParam)))
#define ON_WM_CANCELMODE() QZ_MSG_ENTRY(WM_CANCELMODE, self->OnCancelMode())
// The argument is the window gaining the capture. A drag in progress should end here, as
// ReleaseCapture also leads to this message.
#define ON_WM_CAPTURECHANGED()                                                                                         \
    QZ_MSG_ENTRY(WM_CAPTURECHANGED, self->OnCaptureChanged(CWnd::FromHandle(reinterpret_cast<HWND>(call.lParam))))
// A nonzero answer keeps the cursor the handler has set; 0 lets processing go on, which may
// replace it.
#define ON_WM_SETCURSOR()                                                                                              \
    QZ_MSG_ENTRY(WM_SETCURSOR, call.result = self->OnSetCursor(CWnd::FromHandle(reinterpret_cast<HWND>(call.wParam)),  \
                                                               static_cast<UINT>(LOWORD(call.lParam)),                 \
                                                               static_cast<UINT>(HIWORD(call.lParam))))
// The point is in screen coordinates. From the keyboard lParam is -1, so both words are 0xFFFF and
// the point is (-1, -1); the handler must then choose a position itself.
#define ON_WM_CONTEXTMENU()                                                                                            \
    QZ_MSG_ENTRY(WM_CONTEXTMENU, self->OnContextMenu(CWnd::FromHandle(reinterpret_cast<HWND>(call.wParam)), QZ_POINT_ARG))
// The id is 0 for a menu item. For an owner-drawn control in a dialog this can arrive before
// WM_INITDIALOG.
#define ON_WM_MEASUREITEM()                                                                                            \
    QZ_MSG_ENTRY(WM_MEASUREITEM, self->OnMeasureItem(static_cast<int>(call.wParam),                                    \
                                                     reinterpret_cast<LPMEASUREITEMSTRUCT>(call.lParam)))
// The device context in the structure is borrowed: objects selected into it must be swapped back
// before returning.
#define ON_WM_DRAWITEM()                                                                                               \
    QZ_MSG_ENTRY(WM_DRAWITEM,                                                                                          \
                 self->OnDrawItem(static_cast<int>(call.wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(call.lParam)))
// One entry for every WM_CTLCOLOR* message; nCtlColor tells which.
#define ON_WM_CTLCOLOR()                                                                                               \
    QZ_MSG_ENTRY(WM_CTLCOLOR, call.result = reinterpret_cast<LRESULT>(self->OnCtlColor(                               \
                                  CDC::FromHandle(reinterpret_cast<HDC>(call.wParam)),                                 \
                                  CWnd::FromHandle(reinterpret_cast<HWND>(call.lParam)), static_cast<UINT>(call.nCode))))
// The window argument is the other one involved, losing or gaining activation, and its handle may
// be null. The minimized flag comes from the high word of wParam but is passed last.
#define ON_WM_ACTIVATE()                                                                                               \
    QZ_MSG_ENTRY(WM_ACTIVATE, self->OnActivate(static_cast<UINT>(LOWORD(call.wParam)),                                 \
                                               CWnd::FromHandle(reinterpret_cast<HWND>(call.lParam)),                  \
                                               static_cast<BOOL>(HIWORD(call.wParam))))
// wParam is passed whole, and Windows uses its low four bits itself. Mask before comparing: 0xF012
// & 0xFFF0 = 0xF010, which is SC_MOVE.
#define ON_WM_SYSCOMMAND()                                                                                             \
    QZ_MSG_ENTRY(WM_SYSCOMMAND, self->OnSysCommand(static_cast<UINT>(call.wParam), call.lParam))
// WM_SIZE and WM_MOVE are produced by the default handling of this message, so a handler that does
// not pass it on suppresses both.
#define ON_WM_WINDOWPOSCHANGED()                                                                                       \
    QZ_MSG_ENTRY(WM_WINDOWPOSCHANGED, self->OnWindowPosChanged(reinterpret_cast<WINDOWPOS *>(call.lParam)))

// Reflected to the control: the brush for its own WM_CTLCOLOR*, and its own
// scroll messages.
#define ON_WM_CTLCOLOR_REFLECT()                                                                                       \
    {WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0, 0, nullptr,                                                                  \
     QZ_MSG_THUNK(call.result = reinterpret_cast<LRESULT>(self->CtlColor(                                              \
                      CDC::FromHandle(reinterpret_cast<HDC>(call.wParam)), static_cast<UINT>(call.nCode))))},
// The control is itself the sender, so the handler gets only code and position. The key is 0xBC00
// + 0x0114 = 0xBD14.
#define ON_WM_HSCROLL_REFLECT()                                                                                        \
    {WM_REFLECT_BASE + WM_HSCROLL, 0, 0, 0, nullptr,                                                                   \
     QZ_MSG_THUNK(self->HScroll(static_cast<UINT>(LOWORD(call.wParam)), static_cast<UINT>(HIWORD(call.wParam))))},
#define ON_WM_VSCROLL_REFLECT()                                                                                        \
    {WM_REFLECT_BASE + WM_VSCROLL, 0, 0, 0, nullptr,                                                                   \
     QZ_MSG_THUNK(self->VScroll(static_cast<UINT>(LOWORD(call.wParam)), static_cast<UINT>(HIWORD(call.wParam))))},

// RunModalLoop flags.
#define MLF_NOIDLEMSG 0x0001
// Each flag is a separate bit, so they combine with |; 0x0001 | 0x0004 gives 0x0005.
#define MLF_NOKICKIDLE 0x0002
#define MLF_SHOWONIDLE 0x0004
