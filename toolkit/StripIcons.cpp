/*
 * Cuts each square icon out of a strip when it is first asked for and keeps it, and draws a
 * coloured square for numbers the strip does not hold.
 */
#include "toolkit/StripIcons.h"

#include "toolkit/MarkupLabel.h"
#include "toolkit/Palette.h"

#include <algorithm>

// Icons already cut belong to the old strip and size, so they are dropped; Icon then sizes the
// cache again from the new Count.
void StripIcons::Set(const QImage& strip, int size)
{
    m_strip = strip;
    m_size = size;
    m_icons.clear();
}

// A partial image at the right end is not counted: 100 px at size 32 gives 3.
int StripIcons::Count() const
{
    return m_strip.isNull() || m_size <= 0 ? 0 : m_strip.width() / m_size;
}

QImage StripIcons::Icon(int index) const
{
    if (index < 0 || index >= Count())
        return {};
    if (m_icons.empty())
        m_icons.resize(static_cast<size_t>(Count()));
    QImage& icon = m_icons[static_cast<size_t>(index)];
    if (icon.isNull())
        icon = IconFromStrip(m_strip, index, m_size);
    return icon;
}

void StripIcons::Draw(DrawSurface& surface, const QPoint& at, int index) const
{
    if (index < 0)
        return;
    const QImage icon = Icon(index);
    if (icon.isNull())
        DrawMissingIcon(surface, QRect(at, QSize(m_size, m_size)), index);
    else
        surface.DrawImage(at, icon);
}

void DrawMissingIcon(DrawSurface& surface, const QRect& rect, int index)
{
    // A small square in one of the toolkit's light colours, so different images still differ.
    const auto& colours = Palette().colourIndex;
    // Colour 0 is skipped; with 9 colours, numbers 0 and 8 both get colour 1.
    const QColor fill = colours[1 + static_cast<size_t>(index) % (colours.size() - 1)];
    const int inset = std::max(1, rect.width() / 8);
    surface.RoundRect(rect.adjusted(inset, inset, -inset, -inset), std::max(2, rect.width() / 4),
                      fill.darker(140), fill);
}
