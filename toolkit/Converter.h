#pragma once

#include "platform/gui/DialogTemplate.h"
#include "toolkit/NewDialog.h"

#include <QWidget>

// Creates the control for one template entry: a toolkit control chosen by class, style
// and caption prefix, or the desktop's own control where the toolkit has none.
QWidget* ConvertControl(const ControlTemplate& control, const QRect& pixels, CNewDialog* dialog,
                        const ConversionSettings& settings);

// The first tag of a caption when it is one of the converter's prefixes (lower-case),
// else empty.
std::string CaptionPrefix(const std::string& caption);
