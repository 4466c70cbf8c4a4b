/*
 * Shows one MainPage at a time and keeps it as large as the host.
 */
#include "shell/PageHost.h"

#include <QResizeEvent>

PageHost::PageHost(QWidget* parent) : QWidget(parent) {}

bool PageHost::SetPage(MainPage* page, const std::string& title)
{
    // Created before the old page is closed, so a failure leaves that one on show. The host owns
    // page from the call on, even when it is refused.
    if (page && !page->Create(this, true)) {
        delete page;
        return false;
    }
    if (m_page) {
        m_page->OnClosePage();
        delete m_page;
    }
    m_page = page;
    if (page) {
        page->setGeometry(rect());
        page->show();
    }
    setWindowTitle(QString::fromStdString(title));
    return true;
}

void PageHost::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_page)
        m_page->setGeometry(rect());
}
