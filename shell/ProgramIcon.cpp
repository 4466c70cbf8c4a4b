/*
 * Gathers the application's PNG files, one per size, into a single multi-resolution icon.
 */
#include "shell/ProgramIcon.h"

QIcon ProgramIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/appicon/%1x%1/%2.png").arg(size).arg(QLatin1String(FLIMO_APP_ID)),
                     QSize(size, size));
    return icon;
}

const char* ProgramAppId()
{
    return FLIMO_APP_ID;
}
