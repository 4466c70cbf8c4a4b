#pragma once

#include <QFont>
#include <QRect>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Window and control style bits used by the dialog templates.
namespace Style {
constexpr uint32_t WS_VISIBLE = 0x10000000, WS_DISABLED = 0x08000000, WS_TABSTOP = 0x00010000,
                   WS_GROUP = 0x00020000, WS_VSCROLL = 0x00200000, WS_HSCROLL = 0x00100000,
                   WS_BORDER = 0x00800000;
// Buttons: the low four bits are the kind.
constexpr uint32_t BS_PUSHBUTTON = 0x0, BS_DEFPUSHBUTTON = 0x1, BS_CHECKBOX = 0x2, BS_AUTOCHECKBOX = 0x3,
                   BS_RADIOBUTTON = 0x4, BS_3STATE = 0x5, BS_AUTO3STATE = 0x6, BS_GROUPBOX = 0x7,
                   BS_AUTORADIOBUTTON = 0x9, BS_OWNERDRAW = 0xB, BS_TYPEMASK = 0xF, BS_RIGHT = 0x200,
                   BS_MULTILINE = 0x2000;
// Statics: the low five bits are the kind.
constexpr uint32_t SS_LEFT = 0x0, SS_CENTER = 0x1, SS_RIGHT = 0x2, SS_ICON = 0x3, SS_BLACKRECT = 0x4,
                   SS_GRAYRECT = 0x5, SS_WHITERECT = 0x6, SS_BLACKFRAME = 0x7, SS_SIMPLE = 0xB,
                   SS_LEFTNOWORDWRAP = 0xC, SS_OWNERDRAW = 0xD, SS_BITMAP = 0xE, SS_ETCHEDHORZ = 0x10,
                   SS_TYPEMASK = 0x1F, SS_NOPREFIX = 0x80, SS_CENTERIMAGE = 0x200;
constexpr uint32_t ES_MULTILINE = 0x4, ES_PASSWORD = 0x20, ES_AUTOVSCROLL = 0x40, ES_AUTOHSCROLL = 0x80,
                   ES_READONLY = 0x800, ES_WANTRETURN = 0x1000, ES_NUMBER = 0x2000;
constexpr uint32_t CBS_SIMPLE = 0x1, CBS_DROPDOWN = 0x2, CBS_DROPDOWNLIST = 0x3, CBS_OWNERDRAWFIXED = 0x10,
                   CBS_SORT = 0x100, CBS_HASSTRINGS = 0x200;
constexpr uint32_t LBS_SORT = 0x2, LBS_MULTIPLESEL = 0x8, LBS_OWNERDRAWFIXED = 0x10, LBS_HASSTRINGS = 0x40,
                   LBS_EXTENDEDSEL = 0x800;
constexpr uint32_t LVS_REPORT = 0x1, LVS_SINGLESEL = 0x4, LVS_SHOWSELALWAYS = 0x8, LVS_OWNERDRAWFIXED = 0x400,
                   LVS_NOCOLUMNHEADER = 0x4000;
} // namespace Style

// One control of a dialog template. Rectangles are in dialog units.
struct ControlTemplate
{
    int id = 0;
    std::string className; // "Button", "Static", "Edit", "ComboBox", "ListBox", "SysListView32"
    uint32_t style = 0;
    std::string caption;
    QRect rect;

    bool IsClass(const char* name) const;
};

// A dialog or page as designed: caption, size in dialog units, font and controls in
// z-order.
struct DialogTemplate
{
    int id = 0;
    std::string caption;
    QSize size;
    int fontPoints = 9;
    std::string fontFace; // empty: the desktop's user-interface font
    uint32_t style = 0;
    std::vector<ControlTemplate> controls;

    // Parses the text form; on failure returns nothing and sets error ("line N: ...").
    static std::optional<DialogTemplate> Parse(const std::string& text, std::string* error = nullptr);
    // Template number id from the program's resources (":/dialogs/<id>.dlg").
    static std::optional<DialogTemplate> Load(int id, std::string* error = nullptr);

    // The font the dialog's controls are measured and drawn with.
    QFont Font() const;
};

// Dialog units to pixels, from the average character size of the dialog font:
// x · averageWidth / 4 and y · height / 8.
class DialogUnits
{
public:
    explicit DialogUnits(const QFont& font);
    int X(int units) const;
    int Y(int units) const;
    QRect Rect(const QRect& units) const;
    QSize Size(const QSize& units) const;
    int BaseWidth() const { return m_baseWidth; }
    int BaseHeight() const { return m_baseHeight; }

private:
    int m_baseWidth;
    int m_baseHeight;
};

// The desktop's user-interface font family.
QString DefaultFontFace();
