/*
 * Draws one page of a document it does not own, which must therefore outlive its use here.
 * Unzoomed, the page is fitted into the control; zoomed, it takes its height from the control's
 * width and is shifted up by m_scroll. Scroll bar, wheel and keys all move it through ScrollTo(),
 * which keeps the position within ScrollRange(). That range depends on the zoom, the document's
 * orientation and the control's size, so UpdateScrollBar() follows a change of any of them.
 */
#include "output/gui/PagePreview.h"

#include "output/PageDocument.h"

#include <algorithm>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

// Height divided by width of a zoomed page: a control 500 wide gives a page 707 high upright and
// 353 high in landscape.
constexpr double kUprightRatio = 1.4142857;
constexpr double kLandscapeRatio = 0.7070707;
constexpr int kLineStep = 1;
constexpr int kPageStep = 10;
// One usual wheel notch of 120 gives -24, so turning the wheel up moves the view 24 pixels towards
// the top.
constexpr int kWheelDivisor = -5;

} // namespace

PagePreview::PagePreview(QWidget* parent)
    : MessageWindow<QWidget>(parent), m_bar(new QScrollBar(Qt::Vertical, this))
{
    setFocusPolicy(Qt::StrongFocus);
    m_bar->setSingleStep(kLineStep);
    m_bar->setPageStep(kPageStep);
    m_bar->hide();
    QObject::connect(m_bar, &QScrollBar::valueChanged, this, [this](int value) {
        // ScrollTo() stores m_scroll before it moves the bar, so the signal it causes finds equal
        // values and the calls do not circle.
        if (value != m_scroll)
            ScrollTo(value);
    });
}

void PagePreview::SetDocument(PageDocument* document)
{
    m_document = document;
    m_page = 0;
    m_scroll = 0;
    UpdateScrollBar();
    update();
}

int PagePreview::PageCount() const
{
    return m_document ? m_document->PageCount() : 1;
}

int PagePreview::SetPage(int page)
{
    // Pages count from 0: with three pages, 5 becomes 2. The inner maximum keeps the upper limit
    // valid for a document without pages.
    m_page = std::clamp(page, 0, std::max(0, PageCount() - 1));
    update();
    return m_page;
}

void PagePreview::SetZoom(bool zoom)
{
    m_zoom = zoom;
    m_scroll = 0;
    UpdateScrollBar();
    update();
}

int PagePreview::VirtualHeight() const
{
    const bool landscape = m_document && m_document->Landscape();
    return static_cast<int>(width() * (landscape ? kLandscapeRatio : kUprightRatio));
}

int PagePreview::ScrollRange() const
{
    // A page 707 high in a control 400 high can scroll by 307 pixels. Without zoom the range is 0,
    // which makes the scroll keys harmless there.
    return m_zoom ? std::max(0, VirtualHeight() - height()) : 0;
}

void PagePreview::ScrollTo(int position)
{
    m_scroll = std::clamp(position, 0, ScrollRange());
    if (m_bar->value() != m_scroll)
        m_bar->setValue(m_scroll);
    update();
}

void PagePreview::UpdateScrollBar()
{
    const int range = ScrollRange();
    m_bar->setRange(0, range);
    m_bar->setVisible(m_zoom && range > 0);
    m_bar->setGeometry(width() - m_bar->sizeHint().width(), 0, m_bar->sizeHint().width(), height());
    m_scroll = std::clamp(m_scroll, 0, range);
}

void PagePreview::resizeEvent(QResizeEvent*)
{
    UpdateScrollBar();
}

void PagePreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), background);
    if (!m_document)
        return;
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QRect area(0, 0, width(), height());
    if (m_zoom)
        area = QRect(0, -m_scroll, width() - (m_bar->isVisible() ? m_bar->width() : 0), VirtualHeight());
    // White paper under the page's objects.
    m_document->FitToRectangle(area.left(), area.top(), area.left() + area.width(),
                               area.top() + area.height());
    const PageRect& paper = m_document->output;
    painter.fillRect(QRect(paper.left, paper.top, paper.Width(), paper.Height()), Qt::white);
    m_document->RenderPage(m_page, painter, area.left(), area.top(), area.left() + area.width(),
                           area.top() + area.height());
}

void PagePreview::wheelEvent(QWheelEvent* event)
{
    if (!m_zoom || ScrollRange() == 0 || (m_document && m_document->Landscape())) {
        // An ignored event goes on to the parent widget, which can then scroll instead.
        event->ignore();
        return;
    }
    ScrollTo(m_scroll + event->angleDelta().y() / kWheelDivisor);
}

void PagePreview::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
        ScrollTo(m_scroll - kLineStep);
        break;
    case Qt::Key_Down:
        ScrollTo(m_scroll + kLineStep);
        break;
    case Qt::Key_PageUp:
        ScrollTo(m_scroll - kPageStep);
        break;
    case Qt::Key_PageDown:
        ScrollTo(m_scroll + kPageStep);
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}
