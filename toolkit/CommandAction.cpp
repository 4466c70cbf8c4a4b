/*
 * Keeps an action's command number in a property of its own, so an action without one reads as 0.
 */
#include "toolkit/CommandAction.h"

#include <QAction>

namespace {

constexpr const char* kCommandProperty = "flimoCommand";

} // namespace

void SetActionCommand(QAction* action, int command)
{
    action->setData(command);
    action->setProperty(kCommandProperty, command);
}

int ActionCommand(const QAction* action)
{
    return action->property(kCommandProperty).toInt();
}
