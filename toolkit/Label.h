#pragma once

#include "platform/gui/DrawSurface.h"
#include "platform/gui/WindowMessage.h"

#include <QWidget>
#include <string>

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
