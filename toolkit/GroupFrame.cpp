/*
 * Paints a group box frame and its caption, reading the window text afresh at each paint. Setup
 * stores the font and colours and requests a repaint. CaptionFont turns the caption's markup into
 * the font that paintEvent measures and draws with.
 */
#include "toolkit/GroupFrame.h"

#include "platform/gui/StandardControls.h"
#include "toolkit/Markup.h"
#include "toolkit/Palette.h"

#include <QPaintEvent>

GroupFrame::GroupFrame(QWidget* parent)
    : MessageWindow<QWidget>(parent), frameColour(Palette().groupButtonFrame),
      fillColour(Palette().groupButtonFill), textColour(Palette().groupButtonText)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void GroupFrame::Setup(const std::optional<FontDesc>& font, const QColor& frame, const QColor& fill)
{
    dialogFont = font;
    frameColour = frame;
    fillColour = fill;
    update();
}

FontDesc GroupFrame::CaptionFont() const
{
    const GroupBoxMarkup m = ReadGroupBoxMarkup(WindowText(this));
    FontDesc font = dialogFont ? *dialogFont : FontDesc{std::string(), 85};
    // The markup alone decides bold: a bold dialog font comes out regular when the caption has no
    // bold tag.
    font.bold = m.bold;
    if (m.heading)
        font.tenthPoints = Palette().headingSize;
    return font;
}

void GroupFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawSurface s(painter);
    const GroupBoxMarkup m = ReadGroupBoxMarkup(WindowText(this));
    s.SetFont(CaptionFont());
    const int lineHeight = s.TextHeight();
    const QRect frame(0, lineHeight / 2, width(), height() - lineHeight / 2);
    if (m.fill)
        s.RoundRect(frame, kCorner, frameColour, fillColour);
    else
        s.RoundRect(frame, kCorner, frameColour);
    if (m.text.empty())
        return;
    const std::string caption = "  " + m.text + "  ";
    const QRect text(10, 0, s.MeasureText(caption).width(), lineHeight);
    // Must follow the frame, since it wipes out the stretch of border line that would run through
    // the caption.
    s.FillRect(text, fillColour);
    s.DrawText(caption, text, DT::SINGLELINE | DT::NOPREFIX | DT::NOCLIP, textColour);
}
