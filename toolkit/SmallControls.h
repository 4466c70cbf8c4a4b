#pragma once

// The desktop's push buttons, check boxes, combo boxes, list boxes and spin buttons in the
// toolkit's look. Each keeps the behaviour of the control it dresses towards its owner:
// state, keyboard, and the WM_COMMAND notifications with the control's identifier.

#include "platform/gui/DrawSurface.h"
#include "platform/gui/WindowMessage.h"
#include "toolkit/ImageControls.h"

#include <array>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <string>
#include <vector>

// Notification codes in the high word of WM_COMMAND.
namespace ComboNotify {
constexpr unsigned SelChange = 1;  // the user picked another item
constexpr unsigned EditChange = 5; // the user changed the entry field's text
} // namespace ComboNotify
namespace ListNotify {
constexpr unsigned SelChange = 1;
constexpr unsigned DoubleClick = 2;
} // namespace ListNotify

// ---------------------------------------------------------------------------
// Push button

enum class ButtonState
{
    Normal,
    Hover,
    Pressed,
    Default,
    Disabled
};

// The face of a toolkit push button: rounded, with the palette's outline colour of the
// state, and the caption read for "<left>", "<big>" and "<b>".
void DrawButtonFace(DrawSurface& surface, const QRect& rect, const std::string& caption, ButtonState state,
                    bool focus, const QFont& font);

class PushButton : public MessageWindow<QPushButton>
{
public:
    explicit PushButton(QWidget* parent = nullptr);

    ButtonState State() const;

protected:
    void paintEvent(QPaintEvent*) override;
    bool event(QEvent* e) override;
    bool hitButton(const QPoint& pos) const override;

private:
    bool m_hover = false;
};

// ---------------------------------------------------------------------------
// Check box

// A check box whose box comes from the toolkit's 13×13 check box strip (six images:
// unchecked, checked, indeterminate, then the same disabled) or is drawn when there is
// no strip. A click toggles; a 3-state box cycles unchecked, checked, indeterminate. The
// owner gets BN_CLICKED after the state changed.
class CheckBox : public MessageWindow<QCheckBox>
{
public:
    enum Check
    {
        Unchecked = 0,
        Checked = 1,
        Indeterminate = 2
    };
    static constexpr int kBoxSize = 13;

    explicit CheckBox(QWidget* parent = nullptr);

    void SetThreeState(bool threeState) { setTristate(threeState); }
    bool IsThreeState() const { return isTristate(); }
    int GetCheck() const;
    void SetCheck(int check);

    // The strip image for the current state.
    int BoxImage() const;

    QImage boxStrip;                  // the 13×13 check box strip; null: drawn boxes
    QColor background{255, 255, 255}; // kTransparent: the parent's background
    QColor textColour{40, 40, 40};

protected:
    void paintEvent(QPaintEvent*) override;
    void nextCheckState() override;
    bool hitButton(const QPoint& pos) const override;
};

// ---------------------------------------------------------------------------
// Picture combo box and list box

// Draws one item of a picture combo or list box: its icon from the strip (-1: none)
// and its text read for "<n>", "<gray>", "<tab>", "<b>" and "<line>"; a selected item
// in the highlight colours of the palette.
void DrawBitmapItem(DrawSurface& surface, const QRect& rect, const std::string& text, int icon,
                    const StripIcons& icons, bool selected, const QPalette& palette, const QFont& font);

// The text the letter keys look at: the item without "<b>", "<tab>" and "<n>".
std::string LetterKeyText(const std::string& item);
// The next item after current, wrapping round, whose letter-key text starts with the
// letter (either case); current when it is the only one; -1 when none matches.
int NextItemByLetter(const std::vector<std::string>& items, int current, QChar letter);

class BitmapItemDelegate;

// An owner-drawn drop-down list with picture items (icons from the small icon strip).
// Each item has a text with item markup, an icon number and a data value.
class ImageComboBox : public MessageWindow<QComboBox>
{
public:
    explicit ImageComboBox(QWidget* parent = nullptr);

    void SetImageStrip(const QImage& strip, int size = 16);
    const StripIcons& Icons() const { return m_icons; }

    int AddItem(const std::string& text, int icon = -1, uintptr_t data = 0);
    int InsertItem(int index, const std::string& text, int icon = -1, uintptr_t data = 0);
    std::string ItemText(int index) const;
    int ItemIcon(int index) const;
    uintptr_t ItemData(int index) const;
    void SetItemData(int index, uintptr_t data);
    int FindItemData(uintptr_t data) const;
    // The current item without notifying the owner (-1: none).
    int GetCurSel() const { return currentIndex(); }
    void SetCurSel(int index) { setCurrentIndex(index); }
    std::vector<std::string> Texts() const;

    int ItemHeight() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    // The letter key rule from the current item; notifies the owner when it moved.
    bool SelectByLetter(QChar letter);

    StripIcons m_icons;
    BitmapItemDelegate* m_delegate;
};

// An owner-drawn list box with picture items, the highlight colours for the selection and
// a focus rectangle.
class ImageListBox : public MessageWindow<QListWidget>
{
public:
    explicit ImageListBox(QWidget* parent = nullptr);

    void SetImageStrip(const QImage& strip, int size = 16);
    const StripIcons& Icons() const { return m_icons; }

    int AddItem(const std::string& text, int icon = -1, uintptr_t data = 0);
    std::string ItemText(int index) const;
    int ItemIcon(int index) const;
    uintptr_t ItemData(int index) const;
    int GetCurSel() const { return currentRow(); }
    // Selects without notifying the owner.
    void SetCurSel(int index);

    int ItemHeight() const;

protected:
    void keyboardSearch(const QString& search) override;

private:
    StripIcons m_icons;
    BitmapItemDelegate* m_delegate;
    bool m_quiet = false; // selection changed by the program
};

// ---------------------------------------------------------------------------
// Combo box with completion

// A combo box with an entry field that completes what the user types: when the typed text
// becomes longer, the first entry that starts with it (either case) fills the field and
// the completed part is selected; when it becomes shorter nothing is completed.
class CompletingComboBox : public MessageWindow<QComboBox>
{
public:
    static constexpr int kBuckets = 37;

    explicit CompletingComboBox(QWidget* parent = nullptr);

    // Adds the entry unless the same text is there already; its index, or -1 when skipped.
    int AddEntry(const std::string& text);
    void ClearEntries();
    std::string Text() const;
    // The bucket of the duplicate check: letters by their letter, digits after them, the rest last.
    static int Bucket(const std::string& text);

private:
    void OnEdited(const QString& text);
    void OnChanged(const QString& text);

    std::array<std::vector<std::string>, kBuckets> m_buckets;
    int m_typedLength = 0;     // length of the text as the user typed it
    bool m_completing = false; // inside OnEdited
    bool m_editEchoed = false; // the change signal of a user edit is still to come
};

// ---------------------------------------------------------------------------
// Spin button

// Owner-drawn up and down buttons. A click (and holding the button, repeated) moves the
// position by one within the range; the owner gets kMsgScroll with kThumbPosition and
// the new position in wParam and the control in lParam.
class SpinButtons : public MessageWindow<QWidget>
{
public:
    static constexpr unsigned kMsgScroll = 0x0115; // the vertical scroll message
    static constexpr unsigned kThumbPosition = 4;

    explicit SpinButtons(QWidget* parent = nullptr);

    void SetRange(int lower, int upper);
    int Lower() const { return m_lower; }
    int Upper() const { return m_upper; }
    void SetPos(int pos);
    int Pos() const { return m_pos; }

    enum class Part
    {
        None,
        Up,
        Down
    };
    Part HoverPart() const { return m_hover; }
    QRect PartRect(Part part) const;

    QColor background{235, 235, 235};

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void leaveEvent(QEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    Part PartAt(const QPoint& point) const;
    void Step(int delta);

    int m_lower = 0, m_upper = 100, m_pos = 0;
    Part m_hover = Part::None;
    Part m_pressed = Part::None;
    QTimer m_repeat;
};
