#pragma once

class QAction;

// Actions that run a program command carry its number (also as data(), which is what a
// menu hands back). Only they are enabled and checked from the command states: other
// actions keep their own values in data() (a rating, an age-rating code).
void SetActionCommand(QAction* action, int command);

// The command the action runs, 0 when it runs none.
int ActionCommand(const QAction* action);
