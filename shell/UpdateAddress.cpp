#include "shell/UpdateAddress.h"

#include "catalogue/Settings.h"

#include <QUrl>

std::string UpdateAddress()
{
    std::string address = Settings().GetGlobalString("UpdateAdresse", "");
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!address.empty() && blank(address.back()))
        address.pop_back();
    address.erase(0, address.find_first_not_of(" \t"));
    // Only web pages are opened: an address that names a local file or another scheme
    // could start a program.
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    return address;
}
