#pragma once

#include "platform/gui/DrawSurface.h"
#include "platform/gui/WindowMessage.h"

#include <QWidget>
#include <string>

// The background colour that means "no background of its own": the control asks its
// parent to paint the parent's background underneath (message 1128).
inline const QColor kTransparent{1, 1, 1};

// Fills the control's rectangle with its parent's background (message 1128).
void PaintParentBackground(QWidget* control, QPainter& painter);

// The renderer shared by dialog labels and TextBanner: prefix markup "<big>", "<b>",
// "<c>"/"<r>", then the text word-wrapped when it is wider than the rectangle.
void DrawLabel(DrawSurface& surface, const std::string& text, const QColor& textColour, unsigned alignment,
               bool rounded, int indent, const QRect& rect, const QColor& background, const FontDesc& font);

// A static text of a dialog, drawn with the label renderer.
class Label : public MessageWindow<QWidget>
{
public:
    explicit Label(QWidget* parent);

    FontDesc font;
    QColor textColour{40, 40, 40};
    QColor background{255, 255, 255};
    unsigned alignment = DT::LEFT;

protected:
    void paintEvent(QPaintEvent*) override;
};

// A text with prefix markup on a coloured, optionally rounded background.
class TextBanner : public MessageWindow<QWidget>
{
public:
    explicit TextBanner(QWidget* parent);

    FontDesc font;
    QColor background{255, 255, 192};
    QColor textColour{0, 0, 0};
    QColor borderColour{0, 0, 0};
    bool rounded = false;
    unsigned alignment = DT::VCENTER | DT::SINGLELINE;
    int indent = 0;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
};

// A horizontal rule across the control at half its height.
class HorizontalRule : public MessageWindow<QWidget>
{
public:
    explicit HorizontalRule(QWidget* parent);

    QColor background{255, 255, 255};
    QColor lineColour;
    int penWidth = 1;

protected:
    void paintEvent(QPaintEvent*) override;
};
