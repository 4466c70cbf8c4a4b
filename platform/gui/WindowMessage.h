#pragma once

#include <QEvent>
#include <QWidget>
#include <cstdint>

// Window messages: a message number with two parameters, sent directly (SendMessage)
// or queued (PostMessage) to a window. Windows that handle messages derive from
// MessageWindow<Base> and override OnMessage.

using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

constexpr unsigned WM_COMMAND = 0x0111;
constexpr unsigned WM_USER = 0x0400;
constexpr unsigned BN_CLICKED = 0;

// Private messages of the toolkit and the program.
constexpr unsigned kMsgDownloadProgress = 1026;
constexpr unsigned kMsgDownloadDone = 1030;
constexpr unsigned kMsgGroupToggle = 1034;
constexpr unsigned kMsgGroupRunItem = 1035;
constexpr unsigned kMsgListSelection = 1126;
constexpr unsigned kMsgListItemState = 1127;
constexpr unsigned kMsgParentBackground = 1128;

class QPainter;

// lParam of message 1128: paint the parent's background into rect (in the parent's client
// coordinates) on painter, whose origin is the asking control's.
struct ParentBackgroundRequest
{
    QPainter* painter;
    QRect rect;
};

constexpr WPARAM MakeWParam(unsigned low, unsigned high)
{
    return static_cast<WPARAM>((low & 0xFFFF) | ((high & 0xFFFF) << 16));
}
constexpr unsigned LoWord(WPARAM v)
{
    return static_cast<unsigned>(v & 0xFFFF);
}
constexpr unsigned HiWord(WPARAM v)
{
    return static_cast<unsigned>((v >> 16) & 0xFFFF);
}

class WindowMessageEvent : public QEvent
{
public:
    WindowMessageEvent(unsigned message, WPARAM wParam, LPARAM lParam);
    static QEvent::Type EventType();

    unsigned message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result = 0;
};

// Handles messages; the return value tells whether the message was handled.
class MessageHandler
{
public:
    virtual ~MessageHandler() = default;
    virtual bool OnMessage(unsigned message, WPARAM wParam, LPARAM lParam, LRESULT& result) = 0;
};

// A widget class that receives window messages.
template <class Base> class MessageWindow : public Base, public MessageHandler
{
public:
    using Base::Base;

    bool OnMessage(unsigned, WPARAM, LPARAM, LRESULT&) override { return false; }

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == WindowMessageEvent::EventType()) {
            auto* m = static_cast<WindowMessageEvent*>(e);
            if (OnMessage(m->message, m->wParam, m->lParam, m->result))
                return true;
        }
        return Base::event(e);
    }
};

// Delivers the message at once and returns the handler's result (0 when no window
// handled it).
LRESULT SendMessage(QWidget* window, unsigned message, WPARAM wParam = 0, LPARAM lParam = 0);
// Queues the message; it is delivered by the event loop.
void PostMessage(QWidget* window, unsigned message, WPARAM wParam = 0, LPARAM lParam = 0);

// Control identifiers: every child window of a dialog has one.
int ControlId(const QWidget* window);
void SetControlId(QWidget* window, int id);
// The direct child with that identifier, or nullptr.
QWidget* GetDlgItem(const QWidget* parent, int id);

// The button-clicked notification: WM_COMMAND with the control's identifier and code,
// the control itself in lParam, sent to the control's parent.
void NotifyParent(QWidget* control, unsigned code = BN_CLICKED);
