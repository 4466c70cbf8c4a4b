#pragma once

#include <QColor>

class QPainter;
class QWidget;

// The background colour that means "no background of its own": the control asks its
// parent to paint the parent's background underneath (message 1128).
inline const QColor kTransparent{1, 1, 1};

// Fills the control's rectangle with its parent's background (message 1128).
void PaintParentBackground(QWidget* control, QPainter& painter);

// Fills the control with the background colour, or with its parent's background when the
// colour is kTransparent.
void FillBackground(QWidget* control, QPainter& painter, const QColor& background);
