#pragma once

#include "platform/gui/WindowMessage.h"

#include <QWidget>

class PageDocument;
class QScrollBar;

// Shows one page of a page document: fitted into the control, or zoomed to the control's
// width and scrolled vertically.
class PagePreview : public MessageWindow<QWidget>
{
public:
    explicit PagePreview(QWidget* parent = nullptr);

    void SetDocument(PageDocument* document);
    PageDocument* Document() const { return m_document; }
    int PageCount() const;
    int CurrentPage() const { return m_page; }
    // Keeps the page between the first and the last; returns the page shown.
    int SetPage(int page);
    void SetZoom(bool zoom);
    bool Zoomed() const { return m_zoom; }
    int ScrollPosition() const { return m_scroll; }
    int ScrollRange() const;
    void ScrollTo(int position);

    QColor background{0xF5, 0xF5, 0xF5};

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    int VirtualHeight() const;
    void UpdateScrollBar();

    PageDocument* m_document = nullptr;
    int m_page = 0;
    bool m_zoom = false;
    int m_scroll = 0;
    QScrollBar* m_bar = nullptr;
};
