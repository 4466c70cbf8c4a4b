/*
 * Draws a PDF as one tall column of equally sized pages, of which the window shows the slice
 * starting at m_scrollPos. SetFile just stores the path and marks the layout stale; Layout opens
 * the file, takes page size and scroll range from it and clamps the position. Bar, wheel and keys
 * lead to SetScrollPos, which repaints when the position changed. DrawClient then hands each
 * visible page to DrawPage, which serves it from two cached pictures made by MakePicture.
 * Scrolling and drawing need a current layout, so SetScrollPos and DrawClient call Layout
 * themselves; it returns at once when nothing is stale.
 */
#include "output/gui/PdfViewer.h"

#include "output/gui/PdfFile.h"
#include "output/gui/PrintOutput.h"
#include "platform/gui/DrawSurface.h"
#include "texts/Texts.h"

#include <algorithm>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

constexpr QColor kLabelColour(80, 80, 80);
constexpr int kLabelPoints = 9;

} // namespace

// --- the viewer ------------------------------------------------------------

PdfViewer::PdfViewer(QWidget* parent)
    : MessageWindow<QWidget>(parent), m_bar(new QScrollBar(Qt::Vertical, this))
{
    // DrawClient fills the whole client area and the bar covers the rest, so Qt need not erase the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    m_bar->setSingleStep(kLineStep);
    m_bar->setPageStep(kPageStep);
    m_bar->setRange(0, 0);
    QObject::connect(m_bar, &QScrollBar::actionTriggered, m_bar,
                     [this](int action) { ScrollAction(action); });
}

PdfViewer::~PdfViewer() = default;

int PdfViewer::ClientWidth() const
{
    // The size hint is used rather than the bar's actual width, so the result is right before the
    // first resize has placed the bar.
    return std::max(0, width() - m_bar->sizeHint().width());
}

void PdfViewer::SetFile(const std::string& path, int scrollPos)
{
    m_path = path;
    m_scrollPos = std::max(0, scrollPos);
    m_wantedPos = m_scrollPos;
    m_pageCount = 0;
    m_scrollRange = 0;
    m_needsLayout = true;
    // With -2 neither cache slot matches a page index; -1 would make page 0 look like the second
    // cached page.
    m_cachedPage = -2;
    m_pictures[0] = QImage();
    m_pictures[1] = QImage();
    m_renderCount = 0;
    update();
}

void PdfViewer::Layout()
{
    if (!m_needsLayout)
        return;
    m_pageCount = 0;
    // Cleared before the file is opened, so a file that fails is not opened again on each paint.
    m_needsLayout = false;
    m_cachedPage = -2;
    m_pictures[0] = QImage();
    m_pictures[1] = QImage();
    m_scrollRange = 0;
    m_pageWidth = ClientWidth();
    m_pageHeight = ClientHeight();
    PdfFile file(m_path);
    if (file.OpenPdf()) {
        // Page 1 sets the size for all pages, which lets DrawClient place page i at i *
        // m_pageHeight.
        const QSize size = file.GetPdfPageSize(1);
        if (size.width() > 0 && size.height() > 0) {
            m_pageCount = file.PageCount();
            m_pointSize = size;
            m_pageWidth = ClientWidth();
            if (maximumPageWidth > 0 && maximumPageWidth < m_pageWidth)
                m_pageWidth = maximumPageWidth;
            // Keeps the proportions: 595 x 842 at 800 wide gives 842 / 0.74375 = 1132 high. Three
            // such pages in a 600 high client scroll over 3396 - 600 = 2796.
            m_pageHeight =
                static_cast<int>(size.height() / (static_cast<double>(size.width()) / m_pageWidth));
            m_scrollRange = std::max(0, m_pageHeight * m_pageCount - ClientHeight());
        }
        file.ClosePdf();
    }
    // With 500 wanted, a layout with range 200 clamps to 200, and a later one with range 2796 gets
    // back to 500.
    if (m_wantedPos >= 0)
        m_scrollPos = m_wantedPos;
    m_scrollPos = std::clamp(m_scrollPos, 0, m_scrollRange);
    UpdateScrollBar();
}

void PdfViewer::UpdateScrollBar()
{
    // These values come from the viewer, so the bar must not report them back as changes.
    const QSignalBlocker block(m_bar);
    m_bar->setRange(0, m_scrollRange);
    m_bar->setValue(m_scrollPos);
    m_bar->setEnabled(m_scrollRange > 0);
}

bool PdfViewer::SetScrollPos(int position)
{
    // The layout comes first so that the clamp uses the range of the current size. Dropping
    // m_wantedPos makes later layouts keep the position reached here.
    Layout();
    m_wantedPos = -1;
    const int clamped = std::clamp(position, 0, m_scrollRange);
    if (clamped == m_scrollPos) {
        UpdateScrollBar();
        return false;
    }
    m_scrollPos = clamped;
    UpdateScrollBar();
    repaint();
    return true;
}

void PdfViewer::ScrollAction(int action)
{
    // The bar's own value change is replaced by the viewer's step, so that every way of
    // scrolling takes the same path.
    int position = m_scrollPos;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        position += kLineStep;
        break;
    case QAbstractSlider::SliderSingleStepSub:
        position -= kLineStep;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        position += kPageStep;
        break;
    case QAbstractSlider::SliderPageStepSub:
        position -= kPageStep;
        break;
    case QAbstractSlider::SliderToMinimum:
        position = 0;
        break;
    case QAbstractSlider::SliderToMaximum:
        position = m_scrollRange;
        break;
    case QAbstractSlider::SliderMove:
        position = m_bar->sliderPosition();
        break;
    default:
        return;
    }
    SetScrollPos(position);
    // After this signal Qt copies the slider position into the bar's value, so it has to be the
    // clamped position.
    m_bar->setSliderPosition(m_scrollPos);
}

void PdfViewer::wheelEvent(QWheelEvent* event)
{
    // A wheel notch of 120 gives 120 / -5 = -24, which moves the view up by 24 pixels.
    SetScrollPos(m_scrollPos + event->angleDelta().y() / kWheelDivisor);
    event->accept();
}

void PdfViewer::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Down:
        SetScrollPos(m_scrollPos + kLineStep);
        break;
    case Qt::Key_Up:
        SetScrollPos(m_scrollPos - kLineStep);
        break;
    case Qt::Key_PageDown:
    case Qt::Key_Space:
        // Two line steps of the old view stay visible: a 600 high client moves by 580. In a very
        // low client the step is still 30.
        SetScrollPos(m_scrollPos + std::max(kPageStep, ClientHeight() - 2 * kLineStep));
        break;
    case Qt::Key_PageUp:
        SetScrollPos(m_scrollPos - std::max(kPageStep, ClientHeight() - 2 * kLineStep));
        break;
    case Qt::Key_Home:
        SetScrollPos(0);
        break;
    case Qt::Key_End:
        SetScrollPos(m_scrollRange);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void PdfViewer::resizeEvent(QResizeEvent*)
{
    const int barWidth = m_bar->sizeHint().width();
    m_bar->setGeometry(width() - barWidth, 0, barWidth, height());
    // The layout waits for the next paint or scroll, so several resizes in a row open the file
    // once.
    m_needsLayout = true;
}

void PdfViewer::paintEvent(QPaintEvent*)
{
    Layout();
    QPainter painter(this);
    painter.setClipRect(0, 0, ClientWidth(), ClientHeight());
    DrawClient(painter);
}

void PdfViewer::DrawClient(QPainter& painter)
{
    Layout();
    painter.fillRect(0, 0, ClientWidth(), ClientHeight(), Qt::white);
    if (m_pageCount == 0) {
        if (!missingText.empty()) {
            painter.setPen(kLabelColour);
            FontDesc desc;
            desc.tenthPoints = 100;
            const QFont font = desc.ToQFont();
            painter.setFont(font);
            painter.drawText(QRect(20, 20, std::max(0, ClientWidth() - 40), std::max(0, ClientHeight() - 40)),
                             Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                             QString::fromStdString(missingText));
        }
        return;
    }
    const int x = (ClientWidth() - m_pageWidth) / 2;
    for (int i = 0; i < m_pageCount; ++i) {
        const int y = i * m_pageHeight - m_scrollPos;
        // At m_scrollPos 1500, with pages 1132 high and a 600 high client, page 0 ends at -368 and
        // page 2 starts at 764, so page 1 alone is drawn, at y = -368.
        if (y < ClientHeight() && y + m_pageHeight > 0)
            DrawPage(painter, i, x, y);
    }
}

// Puts the frame and the page number over the rendered page. It also fills the cache slot after
// the last page: the file is then not opened, and the picture stays blank apart from frame and
// label.
QImage PdfViewer::MakePicture(int page) const
{
    QImage picture(std::max(1, m_pageWidth), std::max(1, m_pageHeight), QImage::Format_RGB32);
    picture.fill(Qt::white);
    if (page < m_pageCount && m_pointSize.width() > 0) {
        PdfFile file(m_path);
        if (file.OpenPdf()) {
            // The last argument fits the page to the picture: 800 * 72 / 595 gives 96 in integer
            // arithmetic. Pages count from 1 in the file and from 0 here.
            file.RenderPdfPage(picture, page + 1, m_pageWidth * 72 / m_pointSize.width());
            ++m_renderCount;
            file.ClosePdf();
        }
    }
    QPainter painter(&picture);
    painter.setPen(QPen(lineColour, 1));
    if (bottomLineStyle)
        painter.drawLine(0, m_pageHeight - 1, m_pageWidth, m_pageHeight - 1);
    else
        painter.drawRect(0, 4, m_pageWidth - 1, m_pageHeight - 13);
    FontDesc desc;
    desc.tenthPoints = kLabelPoints * 10;
    const QFont font = desc.ToQFont();
    painter.setFont(font);
    painter.setPen(kLabelColour);
    painter.drawText(QRect(0, 10, m_pageWidth - 10, m_pageHeight - 10),
                     Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine,
                     QString::fromStdString(FormatText(kLabelText, page + 1)));
    return picture;
}

// The cache holds pages m_cachedPage and m_cachedPage + 1. On a miss this pair moves just far
// enough to include index: going from pages 0 and 1 to page 2 keeps picture 1 and renders page 2
// alone. The picture is drawn before a later call can replace it.
void PdfViewer::DrawPage(QPainter& painter, int index, int x, int y)
{
    if (index != m_cachedPage && index != m_cachedPage + 1) {
        // A page below the pair goes into the second slot, a page above it into the first. The
        // clamp serves page 0 on an empty cache: 0 > -1 gives k = -1, which becomes 0.
        int k = index > m_cachedPage + 1 ? index - 1 : index;
        k = std::clamp(k, 0, std::max(0, m_pageCount - 1));
        const bool both = !m_pictures[0].isNull() && !m_pictures[1].isNull();
        if (k == m_cachedPage + 1 && both) {
            m_pictures[0] = std::move(m_pictures[1]);
            m_pictures[1] = QImage();
        } else if (k == m_cachedPage - 1 && both) {
            m_pictures[1] = std::move(m_pictures[0]);
            m_pictures[0] = QImage();
        } else {
            m_pictures[0] = QImage();
            m_pictures[1] = QImage();
        }
        m_cachedPage = k;
    }
    for (int j = 0; j < 2; ++j)
        if (m_pictures[j].isNull())
            m_pictures[j] = MakePicture(m_cachedPage + j);
    painter.drawImage(x, y, m_pictures[index - m_cachedPage]);
}
