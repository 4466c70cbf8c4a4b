#pragma once

#include "platform/gui/WindowMessage.h"
#include "shell/MainPage.h"

#include <QPointer>
#include <QWidget>
#include <string>

// Holds the one page shown, sized to fill it.
class PageHost : public QWidget
{
public:
    explicit PageHost(QWidget* parent);

    // Replaces the page shown; a null page only removes the current one.
    bool SetPage(MainPage* page, const std::string& title);
    MainPage* Page() const { return m_page; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<MainPage> m_page;
};
