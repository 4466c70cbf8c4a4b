#pragma once

#include "statistics/ChartGeometry.h"

#include <array>
#include <cstdint>
#include <QColor>
#include <QWidget>
#include <string>
#include <vector>

class QPainter;

// The flat 3D pie chart of the statistics page: up to 20 values as slices of an ellipse
// with a rim below its front half, each slice in its top colour, its rim a shade darker,
// and its percentage on it. The shares and rim colours are computed again before the next
// drawing after the values or colours changed.
class PieChart : public QWidget
{
public:
    static constexpr int kMaxValues = 20;

    explicit PieChart(QWidget* parent = nullptr);

    // Takes the first min(count, 20) values; a negative count takes none.
    void SetValues(int count, const double* values);
    void SetValues(const std::vector<double>& values);
    // Top colours as 0x00BBGGRR, in value order; missing ones stay as they were.
    void SetColours(const std::vector<uint32_t>& colours);
    void SetTitle(const std::string& title);

    int Count() const { return m_count; }
    const std::string& Title() const { return m_title; }
    QColor TopColour(int index) const;
    // The rim colour: each part of the top colour less 64, or 0 when it is 64 or less.
    static QColor SideColour(const QColor& top);
    // The slices as Draw lays them out in the rectangle.
    ChartLayout Layout(const QRect& rect) const;

    // Draws title, slices, rim and percentages into the rectangle; the font decides the
    // rim's depth and the percentages' size.
    void Draw(QPainter& painter, const QRect& rect, const QFont& font) const;

    QColor background{255, 255, 255};

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::vector<double> Fractions() const;

    int m_count = 0;
    std::array<double, kMaxValues> m_values{};
    std::array<uint32_t, kMaxValues> m_colours{};
    std::string m_title;
    mutable std::vector<double> m_fractions;
    mutable bool m_dirty = true;
};

// 0x00BBGGRR as a colour.
QColor ColourOfRgbValue(uint32_t value);
