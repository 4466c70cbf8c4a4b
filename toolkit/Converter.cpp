/*
 * Turns the control templates of a dialog into toolkit widgets, one call per template. The window
 * class picks the branch; for buttons, the caption prefix and then the button type pick the
 * widget. Colours follow from whether the control starts inside the panel. A column bar and its
 * list find each other through the ConversionState, in either order, so the same state must be
 * passed for all controls of a dialog. What no branch claims becomes a standard control.
 */
#include "toolkit/Converter.h"

#include "platform/gui/StandardControls.h"
#include "platform/gui/WindowMessage.h"
#include "platform/StringUtil.h"
#include "toolkit/ButtonBar.h"
#include "toolkit/CheckBox.h"
#include "toolkit/CollapsiblePanelList.h"
#include "toolkit/ColumnBar.h"
#include "toolkit/GroupFrame.h"
#include "toolkit/HorizontalRule.h"
#include "toolkit/ImageComboBox.h"
#include "toolkit/ImageListBox.h"
#include "toolkit/Label.h"
#include "toolkit/Markup.h"
#include "toolkit/MarkupLabel.h"
#include "toolkit/MarkupView.h"
#include "toolkit/OptionPanel.h"
#include "toolkit/Palette.h"
#include "toolkit/PaletteList.h"
#include "toolkit/ParentBackground.h"
#include "toolkit/PushButton.h"
#include "toolkit/StripImageButton.h"
#include "toolkit/TabBar.h"
#include "toolkit/TextBanner.h"
#include "toolkit/TextBar.h"

#include <cctype>
#include <QApplication>
#include <QLineEdit>
#include <QScreen>

namespace {

using namespace Style;

// Caption prefixes in the order they are tested.
const char* const kPrefixes[] = {"<group>",   "<optionctrl>", "<html>",     "<text>",    "<htext>",
                                 "<btext>",   "<ctext>",      "<itext>",    "<colwnd>",  "<head>",
                                 "<tab>",     "<textwnd>",    "<bluewnd>",  "<headwnd>", "<buttonbar>",
                                 "<line>",    "<grayline>",   "<imgbt>",    "<img>"};

// Asks the primary screen, whichever screen the dialog is on, and takes the larger of the two
// densities: 120 dpi counts as high, 96 does not. No screen counts as normal.
bool IsHighResolution()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen && std::max(screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY()) > 109;
}

// Number written right after a prefix ("<line>2"), or the default.
int NumberAfter(const std::string& rest, int fallback)
{
    // The first character decides: "<line>2" leaves "2" and is read as a number, while a bare
    // "<line>" leaves nothing and takes the default.
    if (rest.empty() || !std::isdigit(static_cast<unsigned char>(rest[0])))
        return fallback;
    return ReadTagNumber(rest);
}

// A combo box's template height includes its drop-down list; the box itself is one line.
QRect ComboRect(const QWidget* combo, QRect pixels)
{
    // Only ever shortens: a template height of 120 with a hint of 24 gives 24, while a height of
    // 20 stays 20.
    pixels.setHeight(std::min(pixels.height(), combo->sizeHint().height()));
    return pixels;
}

// Gives a new widget what its template says. Visibility is set explicitly in both directions,
// because Qt would show a child that was not hidden together with its parent.
void Place(QWidget* w, const ControlTemplate& c, const QRect& pixels)
{
    SetControlId(w, c.id);
    SetControlStyle(w, c.style);
    w->setGeometry(pixels);
    w->setEnabled(!(c.style & WS_DISABLED));
    w->setVisible(c.style & WS_VISIBLE);
}

// Picks a widget by caption prefix, or by button type when there is none, and returns null when
// nothing fits, which leaves the control to the caller's standard path. Branches that set a text
// do so after Place, so identifier, style and size are already there when the text arrives.
QWidget* ConvertButton(const ControlTemplate& c, const QRect& px, TemplateDialog* dialog, const ConversionSettings& s,
                       ConversionState& state, const QColor& background, const QColor& text, bool outside)
{
    const std::string prefix = CaptionPrefix(c.caption);
    // The match ignores case but not length, so cutting by the listed prefix's size is right for
    // "<TAB>" too. Without a prefix this is the whole caption.
    const std::string rest = c.caption.substr(prefix.size());
    const FontDesc font = FontDesc::FromQFont(s.font);
    const QColor ownBackground = outside ? kTransparent : background;

    if (prefix == "<html>") {
        auto* view = new MarkupView(dialog);
        view->SetBaseFont(font);
        view->SetColours(background, text);
        Place(view, c, px);
        SetWindowText(view, rest);
        return view;
    }
    if (prefix == "<text>" || prefix == "<head>") {
        auto* t = new TextBanner(dialog);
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
        // A heading without any tag is enlarged: "<head>Cast" becomes "<big>Cast". One "<"
        // anywhere in the text turns this off, so a caption with its own markup keeps its own
        // size.
        const bool plain = rest.find('<') == std::string::npos;
        SetWindowText(t, prefix == "<head>" && plain ? "<big>" + rest : rest);
        return t;
    }
    if (prefix == "<htext>" || prefix == "<btext>" || prefix == "<ctext>" || prefix == "<itext>") {
        auto* h = new MarkupLabel(dialog);
        h->baseFont = font;
        h->background = ownBackground;
        h->textColour = text;
        h->bottomAligned = prefix == "<btext>";
        h->centred = prefix == "<ctext>" || prefix == "<itext>";
        if (prefix == "<itext>")
            h->SetSymbolStrip(Palette().bigIconStrip);
        std::string caption = rest;
        // "sym:12Cast" moves end from 4 to 6, so the symbol is read from "12" and "Cast" stays as
        // the text. Without a digit after the colon the caption is left whole. All digits in a row
        // belong to the number, so a text that starts with a digit needs something in between.
        if (StartsWithNoCase(caption, "sym:")) {
            size_t end = 4;
            while (end < caption.size() && std::isdigit(static_cast<unsigned char>(caption[end])))
                ++end;
            if (end > 4) {
                h->SetSymbol(ReadTagNumber(caption.substr(4, end - 4)));
                caption = caption.substr(end);
            }
        }
        Place(h, c, px);
        SetWindowText(h, caption);
        return h;
    }
    if (prefix == "<textwnd>" || prefix == "<bluewnd>" || prefix == "<headwnd>") {
        auto* t = new TextBar(dialog);
        t->iconStrip = Palette().smallIconStrip;
        std::string caption = rest;
        if (prefix == "<bluewnd>") {
            t->background = QColor(192, 220, 255);
            t->textColour = QColor(0, 0, 0);
        } else if (prefix == "<headwnd>") {
            t->background = Palette().headWndBackground;
            t->textColour = Palette().headWndText;
            // Only a tag right after the prefix counts. It is cut off here because the bar's bold
            // flag takes its place.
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
        auto* line = new HorizontalRule(dialog);
        line->background = background;
        if (prefix == "<grayline>")
            line->lineColour = QColor(220, 220, 220);
        line->penWidth = NumberAfter(rest, 1);
        Place(line, c, px);
        if (prefix == "<grayline>")
            SetWindowText(line, c.caption);
        return line;
    }
    if (prefix == "<group>") {
        auto* group = new CollapsiblePanelList(dialog);
        group->converted = true;
        Place(group, c, px);
        // The text keeps its prefix here, as for "<optionctrl>" and "<grayline>"; the other
        // prefixed controls get only what follows the prefix, or no text.
        SetWindowText(group, c.caption);
        return group;
    }
    if (prefix == "<optionctrl>") {
        auto* options = new OptionPanel(dialog);
        options->converted = true;
        Place(options, c, px);
        options->SetIconStrip(Palette().optionIcons.isNull() ? Palette().bigIconStrip : Palette().optionIcons);
        SetWindowText(options, c.caption);
        return options;
    }
    if (prefix == "<colwnd>") {
        auto* bar = new ColumnBar(dialog);
        bar->converted = true;
        Place(bar, c, px);
        // A bar that comes after a list pairs with the latest one at once; a bar that comes first
        // waits in the state for the next list view. Place has to run before this, since pairing
        // replaces the bar's position and width but keeps its height.
        if (state.lastList)
            bar->PairWith(state.lastList);
        else
            state.waitingBar = bar;
        return bar;
    }
    if (prefix == "<tab>") {
        auto* tabs = new TabBar(dialog);
        tabs->converted = true;
        Place(tabs, c, px);
        tabs->SetColours(background, text);
        SetWindowText(tabs, rest);
        return tabs;
    }
    if (prefix == "<buttonbar>") {
        auto* bar = new ButtonBar(dialog);
        bar->converted = true;
        bar->noWidening = s.noWidening;
        Place(bar, c, px);
        if (!rest.empty())
            SetWindowText(bar, rest);
        return bar;
    }
    // A group box is a button class too, so it is caught here before the push button case. It
    // needs no caption to become a frame.
    if (prefix.empty() && (c.style & BS_TYPEMASK) == BS_GROUPBOX) {
        auto* box = new GroupFrame(dialog);
        box->converted = true;
        Place(box, c, px);
        // The caption stands on what is behind the frame.
        box->Setup(FontDesc::FromQFont(s.font), Palette().groupButtonFrame, background);
        SetWindowText(box, c.caption);
        return box;
    }
    if (prefix == "<img>" || prefix == "<imgbt>") {
        auto* button = new StripImageButton(dialog);
        Place(button, c, px);
        if (prefix == "<img>") {
            button->Setup(Palette().bigIconStrip, 32, -1, background);
        } else {
            // The picture follows from the control's identifier through the palette's lookup.
            // Without a lookup the image is -1, the same value "<img>" passes.
            const int image = Palette().commandImage ? Palette().commandImage(c.id) : -1;
            button->Setup(Palette().commandStrip24, 24, image, background);
        }
        return button;
    }
    // Buttons that are owner-drawn or have no caption fall through to null and end as standard
    // controls.
    if (prefix.empty() && (c.style & BS_TYPEMASK) != BS_GROUPBOX && !c.caption.empty() &&
        (c.style & BS_TYPEMASK) != BS_OWNERDRAW) {
        auto* button = new PushButton(dialog);
        Place(button, c, px);
        button->setDefault((c.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
        SetWindowText(button, c.caption);
        return button;
    }
    return nullptr;
}

} // namespace

std::string CaptionPrefix(const std::string& caption)
{
    // Each entry includes its closing bracket, so none is the start of another: "<textwnd>" does
    // not match "<text>". A new prefix must be listed here, or its caption is taken as plain text.
    for (const char* p : kPrefixes) {
        if (StartsWithNoCase(caption, p))
            return p;
    }
    return {};
}

// Converts one template and returns the new widget, a child of the dialog. The state carries the
// latest list and a waiting column bar from call to call.
QWidget* ConvertControl(const ControlTemplate& c, const QRect& pixels, TemplateDialog* dialog,
                        const ConversionSettings& s, ConversionState& state)
{
    // The top left corner alone decides: a control that starts left of the panel gets the frame's
    // colours even if most of it lies over the panel. An empty panel rectangle means the whole
    // dialog counts as panel.
    const bool inPanel = s.panel.isEmpty() || s.panel.contains(pixels.topLeft());
    const bool outside = !inPanel;
    const QColor background = inPanel ? s.panelBackground : s.frameBackground;
    const QColor text = inPanel ? s.panelText : s.frameText;

    if (c.IsClass("Button")) {
        // The low style bits hold one button type as a number, not separate flags, so they are
        // masked and compared as a whole.
        const uint32_t kind = c.style & BS_TYPEMASK;
        const bool checkBox = kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE ||
                              kind == BS_AUTO3STATE;
        // Check boxes are taken before any prefix is read, so a tag in their caption stays part of
        // the text.
        if (checkBox) {
            auto* box = new CheckBox(dialog);
            box->SetThreeState(kind == BS_3STATE || kind == BS_AUTO3STATE);
            box->background = outside ? kTransparent : background;
            box->textColour = text;
            box->boxStrip = Palette().checkBoxes;
            Place(box, c, pixels);
            SetWindowText(box, c.caption);
            return box;
        }
        if (QWidget* w = ConvertButton(c, pixels, dialog, s, state, background, text, outside))
            return w;
    } else if (c.IsClass("Static")) {
        const uint32_t kind = c.style & SS_TYPEMASK;
        // Only the text kinds become labels; other statics, such as icons and bitmaps, go to the
        // standard path below.
        if (kind == SS_LEFT || kind == SS_CENTER || kind == SS_RIGHT || kind == SS_SIMPLE ||
            kind == SS_LEFTNOWORDWRAP) {
            auto* label = new Label(dialog);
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
        // A single-line field 30 pixels high is cut to 22, or 24 on a dense screen, keeping its
        // top edge; lower fields stay as they are. Multi-line fields need their full height.
        if (!(c.style & ES_MULTILINE) && r.height() > limit)
            r.setHeight(limit);
        QWidget* edit = CreateStandardControl(c, r, dialog);
        if (auto* line = qobject_cast<QLineEdit*>(edit))
            line->setFrame(true);
        return edit;
    } else if (c.IsClass("ComboBox") && s.convertCombos && (c.style & CBS_OWNERDRAWFIXED)) {
        // Only owner-drawn combo boxes come here, and only when the settings ask for it; the rest
        // are made as standard controls at the end.
        auto* combo = new ImageComboBox(dialog);
        combo->SetImageStrip(Palette().smallIconStrip, 16);
        Place(combo, c, ComboRect(combo, pixels));
        return combo;
    } else if (c.IsClass("ListBox") && s.convertLists && (c.style & LBS_OWNERDRAWFIXED)) {
        auto* list = new ImageListBox(dialog);
        list->SetImageStrip(Palette().smallIconStrip, 16);
        Place(list, c, pixels);
        return list;
    } else if (c.IsClass("SysListView32") && s.convertLists) {
        MarkupList* list;
        // Both kinds are handled as a MarkupList from here on, so style, placing and pairing are
        // the same for either.
        if (Palette().ownerDrawnLists) {
            list = new PaletteList(dialog);
        } else {
            list = new MarkupList(dialog);
            list->SetImageStrip(Palette().smallIconStrip);
        }
        list->ApplyListStyle(c.style);
        Place(list, c, pixels);
        // The caller may leave this out. With several list views in a dialog, the last one's
        // identifier remains.
        if (s.listViewId)
            *s.listViewId = c.id;
        state.lastList = list;
        // The list is already placed, which pairing needs to put the bar under it. Clearing the
        // pointer afterwards keeps a second list from taking the same bar.
        if (state.waitingBar) {
            state.waitingBar->PairWith(list);
            state.waitingBar = nullptr;
        }
        return list;
    }
    QWidget* w = CreateStandardControl(c, pixels, dialog);
    // The size hint can only be asked of the finished widget, so the box is created at the
    // template's full height and shortened afterwards.
    if (c.IsClass("ComboBox"))
        w->setGeometry(ComboRect(w, pixels));
    return w;
}
