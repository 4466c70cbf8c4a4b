#pragma once

#include "toolkit/MarkupLabel.h"

#include <QImage>
#include <QWidget>
#include <string>
#include <vector>

// The collapsible help strip at the right edge of a dialog: a markup text with its
// own fixed fonts and a button in its top corner that collapses and expands it. The
// button is link 0; a click on it or on any other link reaches the owning dialog as
// the button-clicked notification, and the dialog decides the collapsed state.
class HelpBox : public MessageWindow<QWidget>
{
public:
    explicit HelpBox(QWidget* parent = nullptr);

    void SetCollapsed(bool collapsed);
    bool Collapsed() const { return m_collapsed; }

    // Lays the window text out in rect (its bottom is not used) and returns its
    // height; draws on the surface when draw is set. Link areas found are appended
    // to the list. Without a surface it measures on an image of its own.
    int Layout(bool draw, const QRect& rect, DrawSurface* surface = nullptr);
    // The height of the window text at that width; the link areas of the last
    // drawing are kept.
    int MeasureHeight(int width);

    // Link 0 is the collapse button; the text's links follow.
    const std::vector<LinkArea>& LinkAreas() const { return m_links; }
    int ClickedLink() const { return m_clickedLink; }
    int LineHeight() const { return m_lineHeight; }
    int LinkAt(const QPoint& point) const;
    // Link 0 and the text's links, known without a layout.
    int LinkCount() const;
    int FocusedLink() const { return m_focus.Current(); }
    // Follows link index as a click on it does (the keyboard and screen readers).
    void FollowLink(int index);

    QColor background{255, 255, 255}; // kTransparent: the parent's background
    QColor textColour{50, 50, 50};
    QColor blueColour;
    QColor disabledLinkColour{192, 192, 192};
    QColor linkColour;
    QColor ruleColour;
    // Two 16-px icons side by side: 0 expands, 1 collapses. Null: drawn arrows.
    QImage icons;
    bool converted = false;

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void focusInEvent(QFocusEvent*) override;
    void focusOutEvent(QFocusEvent*) override;
    bool focusNextPrevChild(bool next) override;

private:
    LinkFocus m_focus;
    void DrawButton(DrawSurface& surface, int image, const QPoint& at);

    std::vector<LinkArea> m_links;
    int m_lineHeight = 10;
    int m_clickedLink = -1;
    bool m_clickPending = false;
    bool m_collapsed = false;
};
