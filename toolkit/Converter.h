#pragma once

#include "platform/gui/DialogTemplate.h"
#include "toolkit/TemplateDialog.h"

#include <QWidget>

class ColumnBar;

// What the conversion of one dialog carries from control to control: a column bar is
// paired with the list view converted last before it, or else with the next one.
struct ConversionState
{
    QWidget* lastList = nullptr;
    ColumnBar* waitingBar = nullptr;
};

// Creates the control for one template entry: a toolkit control chosen by class, style
// and caption prefix, or the desktop's own control where the toolkit has none.
QWidget* ConvertControl(const ControlTemplate& control, const QRect& pixels, TemplateDialog* dialog,
                        const ConversionSettings& settings, ConversionState& state);

// The first tag of a caption when it is one of the converter's prefixes (lower-case),
// else empty.
std::string CaptionPrefix(const std::string& caption);
