#pragma once

#include "output/gui/PdfFile.h"
#include "platform/gui/WindowMessage.h"

#include <memory>
#include <QColor>
#include <QImage>
#include <QWidget>
#include <string>

class QPainter;
class QScrollBar;


// Shows a PDF file page below page in a scrolling window. The pages are scaled to the
// window's width (at most the maximum page width) and centred; the two most recently
// needed neighbouring pages are kept as pictures, so that scrolling only renders a page
// that comes into view. A file that cannot be shown gets a line saying so.
class PdfViewer : public MessageWindow<QWidget>
{
public:
    static constexpr int kLineStep = 10;
    static constexpr int kPageStep = 30;
    static constexpr int kWheelDivisor = -5;
    static constexpr int kLabelText = 29065;

    explicit PdfViewer(QWidget* parent = nullptr);
    ~PdfViewer() override;

    // Shows another file at a scroll position. Every layout clamps it to the scroll range
    // of the size it is made for, until the user scrolls: a layout made before the window
    // has its final size does not move the position.
    void SetFile(const std::string& path, int scrollPos = 0);
    const std::string& FilePath() const { return m_path; }

    // Lays the pages out for the current size when needed (also done before drawing).
    void Layout();
    int PageCount() const { return m_pageCount; }
    int ScrollRange() const { return m_scrollRange; }
    int ScrollPos() const { return m_scrollPos; }
    // Moves to a position (clamped to 0..scroll range); false when it did not move.
    bool SetScrollPos(int position);
    int PageWidth() const { return m_pageWidth; }
    int PageHeight() const { return m_pageHeight; }
    // Client area: the widget without its scroll bar.
    int ClientWidth() const;
    int ClientHeight() const { return height(); }
    // First page held as a picture (-2: none); pages rendered since the file was set.
    int CachedPage() const { return m_cachedPage; }
    int RenderCount() const { return m_renderCount; }
    // Draws the client area as a paint would (for measuring and tests).
    void DrawClient(QPainter& painter);

    int maximumPageWidth = 800;
    bool bottomLineStyle = false;
    QColor lineColour{224, 224, 224};
    // Shown instead of the pages when the file has none (missing, empty or damaged).
    std::string missingText;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    void DrawPage(QPainter& painter, int index, int x, int y);
    QImage MakePicture(int page) const;
    void UpdateScrollBar();
    void ScrollAction(int action);

    std::string m_path;
    int m_scrollPos = 0;
    int m_wantedPos = -1; // position given to SetFile, until the user scrolls (-1: none)
    int m_pageCount = 0;
    int m_scrollRange = 0;
    bool m_needsLayout = true;
    int m_pageWidth = 0;
    int m_pageHeight = 0;
    QSize m_pointSize;
    int m_cachedPage = -2;
    QImage m_pictures[2];
    mutable int m_renderCount = 0;
    QScrollBar* m_bar;
};
