#include "toolkit/Converter.h"

#include "platform/StringUtil.h"
#include "platform/gui/StandardControls.h"
#include "platform/gui/WindowMessage.h"
#include "toolkit/HtmlTextCtrl.h"
#include "toolkit/HtmlView.h"
#include "toolkit/ListCtrl5.h"
#include "toolkit/Palette.h"
#include "toolkit/TextCtrl.h"
#include "toolkit/TextWnd.h"

#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <cctype>

namespace {

using namespace Style;

// Caption prefixes in the order they are tested.
const char* const kPrefixes[] = {"<group>",   "<optionctrl>", "<html>",     "<text>",    "<htext>",
                                 "<btext>",   "<ctext>",      "<itext>",    "<colwnd>",  "<head>",
                                 "<tab>",     "<textwnd>",    "<bluewnd>",  "<headwnd>", "<buttonbar>",
                                 "<line>",    "<grayline>",   "<imgbt>",    "<img>"};

bool IsHighResolution()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen && std::max(screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY()) > 109;
}

// Number written right after a prefix ("<line>2"), or the default.
int NumberAfter(const std::string& rest, int fallback)
{
    if (rest.empty() || !std::isdigit(static_cast<unsigned char>(rest[0])))
        return fallback;
    return std::atoi(rest.c_str());
}

void Place(QWidget* w, const ControlTemplate& c, const QRect& pixels)
{
    SetControlId(w, c.id);
    SetControlStyle(w, c.style);
    w->setGeometry(pixels);
    w->setEnabled(!(c.style & WS_DISABLED));
    w->setVisible(c.style & WS_VISIBLE);
}

QWidget* ConvertButton(const ControlTemplate& c, const QRect& px, CNewDialog* dialog, const ConversionSettings& s,
                       const QColor& background, const QColor& text, bool outside)
{
    const std::string prefix = CaptionPrefix(c.caption);
    const std::string rest = c.caption.substr(prefix.size());
    const FontDesc font = FontDesc::FromQFont(s.font);
    const QColor ownBackground = outside ? kTransparent : background;

    if (prefix == "<html>") {
        auto* view = new CNewHtmlCtrl(dialog);
        view->SetBaseFont(font);
        view->SetColours(background, text);
        Place(view, c, px);
        SetWindowText(view, rest);
        return view;
    }
    if (prefix == "<text>" || prefix == "<head>") {
        auto* t = new CNewTextCtrl(dialog);
        t->font = font;
        if (prefix == "<head>") {
            t->background = s.headingBarBackground;
            t->textColour = s.headingBarText;
            t->indent = 10;
        } else {
            t->background = ownBackground;
            t->textColour = text;
        }
        Place(t, c, px);
        const bool plain = rest.find('<') == std::string::npos;
        SetWindowText(t, prefix == "<head>" && plain ? "<big>" + rest : rest);
        return t;
    }
    if (prefix == "<htext>" || prefix == "<btext>" || prefix == "<ctext>" || prefix == "<itext>") {
        auto* h = new CHtmlTextCtrl(dialog);
        h->baseFont = font;
        h->background = ownBackground;
        h->textColour = text;
        h->bottomAligned = prefix == "<btext>";
        h->centred = prefix == "<ctext>" || prefix == "<itext>";
        if (prefix == "<itext>")
            h->SetSymbolStrip(Palette().bigIconStrip);
        std::string caption = rest;
        if (StartsWithNoCase(caption, "sym:")) {
            size_t end = 4;
            while (end < caption.size() && std::isdigit(static_cast<unsigned char>(caption[end])))
                ++end;
            if (end > 4) {
                h->SetSymbol(std::atoi(caption.substr(4, end - 4).c_str()));
                caption = caption.substr(end);
            }
        }
        Place(h, c, px);
        SetWindowText(h, caption);
        return h;
    }
    if (prefix == "<textwnd>" || prefix == "<bluewnd>" || prefix == "<headwnd>") {
        auto* t = new CTextWnd(dialog);
        t->iconStrip = Palette().smallIconStrip;
        std::string caption = rest;
        if (prefix == "<bluewnd>") {
            t->background = QColor(192, 220, 255);
            t->textColour = QColor(0, 0, 0);
        } else if (prefix == "<headwnd>") {
            t->background = Palette().headWndBackground;
            t->textColour = Palette().headWndText;
            if (StartsWithNoCase(caption, "<b>")) {
                t->bold = true;
                caption = caption.substr(3);
            }
        }
        t->border = prefix != "<headwnd>";
        Place(t, c, px);
        SetWindowText(t, caption);
        return t;
    }
    if (prefix == "<line>" || prefix == "<grayline>") {
        auto* line = new CLineCtrl(dialog);
        line->background = background;
        if (prefix == "<grayline>")
            line->lineColour = QColor(220, 220, 220);
        line->penWidth = NumberAfter(rest, 1);
        Place(line, c, px);
        if (prefix == "<grayline>")
            SetWindowText(line, c.caption);
        return line;
    }
    // The remaining kinds (groups, option panels, column bars, tabs, button bars, picture
    // buttons, group boxes, check boxes and push buttons) stay the desktop's own controls
    // until the toolkit has them.
    return nullptr;
}

} // namespace

std::string CaptionPrefix(const std::string& caption)
{
    for (const char* p : kPrefixes) {
        if (StartsWithNoCase(caption, p))
            return p;
    }
    return {};
}

QWidget* ConvertControl(const ControlTemplate& c, const QRect& pixels, CNewDialog* dialog,
                        const ConversionSettings& s)
{
    const bool inPanel = s.panel.isEmpty() || s.panel.contains(pixels.topLeft());
    const bool outside = !inPanel;
    const QColor background = inPanel ? s.panelBackground : s.frameBackground;
    const QColor text = inPanel ? s.panelText : s.frameText;

    if (c.IsClass("Button")) {
        const uint32_t kind = c.style & BS_TYPEMASK;
        const bool checkBox = kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE ||
                              kind == BS_AUTO3STATE;
        if (!checkBox) {
            if (QWidget* w = ConvertButton(c, pixels, dialog, s, background, text, outside))
                return w;
        }
    } else if (c.IsClass("Static")) {
        const uint32_t kind = c.style & SS_TYPEMASK;
        if (kind == SS_LEFT || kind == SS_CENTER || kind == SS_RIGHT || kind == SS_SIMPLE ||
            kind == SS_LEFTNOWORDWRAP) {
            auto* label = new CLabel(dialog);
            label->font = FontDesc::FromQFont(s.font);
            label->textColour = text;
            label->background = outside && s.frameGradient ? kTransparent : s.panelBackground;
            label->alignment = kind == SS_CENTER ? DT::CENTER : kind == SS_RIGHT ? DT::RIGHT : DT::LEFT;
            Place(label, c, pixels);
            SetWindowText(label, c.caption);
            return label;
        }
    } else if (c.IsClass("Edit")) {
        QRect r = pixels;
        const int limit = IsHighResolution() ? 24 : 22;
        if (!(c.style & ES_MULTILINE) && r.height() > limit)
            r.setHeight(limit);
        QWidget* edit = CreateStandardControl(c, r, dialog);
        if (auto* line = qobject_cast<QLineEdit*>(edit))
            line->setFrame(true);
        return edit;
    } else if (c.IsClass("SysListView32") && s.convertLists) {
        CNewListCtrl3* list;
        if (Palette().ownerDrawnLists) {
            list = new CNewListCtrl5(dialog);
        } else {
            list = new CNewListCtrl3(dialog);
            list->SetImageStrip(Palette().smallIconStrip);
        }
        list->ApplyListStyle(c.style);
        Place(list, c, pixels);
        if (s.listViewId)
            *s.listViewId = c.id;
        return list;
    }
    return CreateStandardControl(c, pixels, dialog);
}
