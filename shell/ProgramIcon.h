#pragma once

#include <QIcon>

// The program's icon at every size installed for the desktop (16 to 256 pixels), for the
// window and the task bar.
QIcon ProgramIcon();

// The application id the desktop entry and the icons are installed under.
const char* ProgramAppId();
