#pragma once

#include "platform/gui/DrawSurface.h"
#include "platform/gui/WindowMessage.h"

#include <optional>
#include <QWidget>

// The frame of a group box: a rounded rectangle starting half a text line below the top,
// with the caption (the window text) set into its top edge. Caption markup: "<b>" bold,
// "<h1>" heading size, "<fill>" the frame filled with the fill colour. The frame lets
// mouse events through to the controls it encloses.
class GroupFrame : public MessageWindow<QWidget>
{
public:
    // Ellipse width of the frame's corners: 5-px corners, as the other rounded frames.
    static constexpr int kCorner = 10;

    explicit GroupFrame(QWidget* parent = nullptr);

    // The converter's settings: the dialog's font and the frame and fill colours.
    void Setup(const std::optional<FontDesc>& dialogFont, const QColor& frame, const QColor& fill);

    // The caption's font: the dialog's font (8.5 point in the default face without one),
    // in the heading size with "<h1>", bold with "<b>".
    FontDesc CaptionFont() const;

    std::optional<FontDesc> dialogFont;
    QColor frameColour;
    QColor fillColour;
    QColor textColour;
    bool converted = false;

protected:
    void paintEvent(QPaintEvent*) override;
};
