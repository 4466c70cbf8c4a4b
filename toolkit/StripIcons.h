#pragma once

#include "platform/gui/DrawSurface.h"

#include <QImage>
#include <vector>

// The icons of one strip of square images, cut on first use (mask colour made
// transparent). Icon() is null for an index outside the strip or without a strip.
class StripIcons
{
public:
    StripIcons() = default;
    StripIcons(const QImage& strip, int size) { Set(strip, size); }

    void Set(const QImage& strip, int size);
    const QImage& Strip() const { return m_strip; }
    int Size() const { return m_size; }
    int Count() const;
    QImage Icon(int index) const;
    // Draws the icon at the top-left point, or the stand-in square when the strip lacks it.
    void Draw(DrawSurface& surface, const QPoint& at, int index) const;

private:
    QImage m_strip;
    int m_size = 16;
    mutable std::vector<QImage> m_icons;
};

// The square drawn in place of an image that the strip does not hold.
void DrawMissingIcon(DrawSurface& surface, const QRect& rect, int index);
