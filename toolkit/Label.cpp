/*
 * Draws static text whose leading tags choose its font and alignment. Label's paint event first
 * puts down the parent's background if its own is transparent, then hands the window text and the
 * public fields to DrawLabel, which fills, reads the markup, sets the font and measures with it to
 * choose between one line and wrapping.
 */
#include "toolkit/Label.h"

#include "platform/gui/StandardControls.h"
#include "toolkit/Markup.h"
#include "toolkit/ParentBackground.h"

#include <QPaintEvent>

void DrawLabel(DrawSurface& surface, const std::string& text, const QColor& textColour, unsigned alignment,
               bool rounded, int indent, const QRect& rect, const QColor& background, const FontDesc& fontIn)
{
    if (background != kTransparent) {
        if (rounded) {
            // The square fill from 6 px down covers the lower round corners, so that just the
            // upper ones stay round.
            surface.RoundRect(rect, 10, background, background);
            surface.FillRect(rect.adjusted(0, 6, 0, 0), background);
        } else {
            surface.FillRect(rect, background);
        }
    }
    FontDesc font = fontIn;
    // A font without a face is replaced as a whole, size and bold included, by 8 point.
    if (!font.HasFace())
        font = FontDesc{std::string(), 80};
    const LabelMarkup markup = ReadLabelMarkup(text);
    if (markup.big)
        font.tenthPoints = 100;
    if (markup.bold)
        font.bold = true;
    QRect r = rect;
    unsigned format = alignment;
    // A centre or right tag replaces the caller's whole alignment, vertical flags included, and
    // the indent is then not applied.
    if (markup.align == LabelAlign::Centre) {
        format = DT::CENTER;
    } else if (markup.align == LabelAlign::Right) {
        format = DT::RIGHT;
    } else {
        r.setLeft(r.left() + indent);
    }
    surface.SetFont(font);
    // Wrapped only when the text does not fit on one line.
    const int width = surface.MeasureText(markup.text).width();
    // Vertical centring and bottom alignment work with single-line text only, so they go when the
    // text wraps.
    if (width > r.width())
        format = (format & ~(DT::SINGLELINE | DT::VCENTER | DT::BOTTOM)) | DT::WORDBREAK;
    else
        format |= DT::SINGLELINE;
    surface.DrawText(markup.text, r, format | DT::NOPREFIX, textColour);
}

Label::Label(QWidget* parent) : MessageWindow<QWidget>(parent) {}

void Label::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawSurface surface(painter);
    if (background == kTransparent)
        PaintParentBackground(this, painter);
    const QColor colour =
        isEnabled() ? textColour : palette().color(QPalette::Disabled, QPalette::WindowText);
    DrawLabel(surface, WindowText(this), colour, alignment, false, 0, rect(), background, font);
}
