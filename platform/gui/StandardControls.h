#pragma once

#include "platform/gui/DialogTemplate.h"

#include <QWidget>

// Creates the desktop's own control for a template entry (push button, check box,
// group box, label, entry field, combo box, list box, list view), with the control
// id, style, caption and pixel rectangle applied. Used for every control that the
// dialog base does not replace by a control of its own.
QWidget* CreateStandardControl(const ControlTemplate& control, const QRect& pixels, QWidget* parent);

// The UTF-8 window text of a control, whatever its kind.
std::string WindowText(const QWidget* control);
void SetWindowText(QWidget* control, const std::string& text);
// A button caption as a screen reader names it: without tags and access-key marks.
QString CaptionWithoutTags(const QString& caption);

// The template style a control was created with.
uint32_t ControlStyle(const QWidget* control);
void SetControlStyle(QWidget* control, uint32_t style);
