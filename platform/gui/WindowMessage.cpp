/*
 * Carries numbered messages between widgets as Qt events. SendMessage and PostMessage wrap a
 * message in a WindowMessageEvent, which MessageWindow::event recognises by its type and passes to
 * OnMessage; the handler's result travels back inside the event. Control ids are kept in a dynamic
 * property of the widget, which GetDlgItem compares and NotifyParent packs into WM_COMMAND.
 */
#include "platform/gui/WindowMessage.h"

#include <QCoreApplication>
#include <QPointer>
#include <QVariant>

namespace {
constexpr const char* kControlIdProperty = "flimoControlId";
}

WindowMessageEvent::WindowMessageEvent(unsigned m, WPARAM w, LPARAM l)
    : QEvent(EventType()), message(m), wParam(w), lParam(l)
{
}

QEvent::Type WindowMessageEvent::EventType()
{
    // Registered once, on first use: every registerEventType call yields a new number, and sender
    // and receiver must compare the same one.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

LRESULT SendMessage(QWidget* window, unsigned message, WPARAM wParam, LPARAM lParam)
{
    if (!window)
        return 0;
    WindowMessageEvent event(message, wParam, lParam);
    QCoreApplication::sendEvent(window, &event);
    return event.result;
}

void PostMessage(QWidget* window, unsigned message, WPARAM wParam, LPARAM lParam)
{
    // The event queue takes ownership and deletes the event after delivery, so it must come from
    // the heap; its result reaches nobody.
    if (window)
        QCoreApplication::postEvent(window, new WindowMessageEvent(message, wParam, lParam));
}

int ControlId(const QWidget* window)
{
    // A widget that never got an id has no such property and reads as 0.
    return window ? window->property(kControlIdProperty).toInt() : 0;
}

void SetControlId(QWidget* window, int id)
{
    window->setProperty(kControlIdProperty, id);
}

QWidget* GetDlgItem(const QWidget* parent, int id)
{
    if (!parent)
        return nullptr;
    for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (ControlId(child) == id)
            return child;
    }
    return nullptr;
}

void NotifyParent(QWidget* control, unsigned code)
{
    // The parent may close the dialog in its handler; keep the control safe meanwhile.
    QPointer<QWidget> guard(control);
    SendMessage(control->parentWidget(), WM_COMMAND, MakeWParam(static_cast<unsigned>(ControlId(control)), code),
                reinterpret_cast<LPARAM>(control));
}
