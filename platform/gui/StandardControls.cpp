/*
 * Builds Qt widgets for the controls of a dialog template and gives them the window-text and style
 * calls of the Windows model. CreateStandardControl picks a widget by class name, lets the helper
 * for that class apply the style bits it knows, then sets what is common to all of them. Style
 * bits, and texts that a widget has no place for, are kept as dynamic properties on the widget
 * itself. WindowText and SetWindowText find the right accessor by the widget's Qt type, so they
 * also work on widgets made elsewhere.
 */
#include "platform/gui/StandardControls.h"

#include "platform/gui/WindowMessage.h"

#include <limits>
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVariant>

namespace {

// WindowText, SetWindowText and the style calls meet through these two property names.
constexpr const char* kStyleProperty = "flimoStyle";
constexpr const char* kTextProperty = "flimoText";

QWidget* CreateButton(const ControlTemplate& c, QWidget* parent)
{
    using namespace Style;
    const QString text = QString::fromStdString(c.caption);
    // The kind is a number in the low four bits, not a set of flags, so it is masked out and
    // compared whole.
    switch (c.style & BS_TYPEMASK) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE: {
        auto* box = new QCheckBox(text, parent);
        const unsigned kind = c.style & BS_TYPEMASK;
        box->setTristate(kind == BS_3STATE || kind == BS_AUTO3STATE);
        return box;
    }
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        return new QRadioButton(text, parent);
    case BS_GROUPBOX:
        return new QGroupBox(text, parent);
    // Takes the remaining kinds, BS_OWNERDRAW among them, as push buttons.
    default: {
        auto* button = new QPushButton(text, parent);
        if ((c.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            button->setDefault(true);
        // Clicks reach the dialog as WM_COMMAND, like those of the toolkit's buttons.
        QObject::connect(button, &QPushButton::clicked, button, [button] { NotifyParent(button); });
        return button;
    }
    }
}

QWidget* CreateStatic(const ControlTemplate& c, QWidget* parent)
{
    using namespace Style;
    auto* label = new QLabel(QString::fromStdString(c.caption), parent);
    const uint32_t kind = c.style & SS_TYPEMASK;
    label->setAlignment(kind == SS_CENTER  ? Qt::AlignHCenter | Qt::AlignTop
                        : kind == SS_RIGHT ? Qt::AlignRight | Qt::AlignTop
                                           : Qt::AlignLeft | Qt::AlignTop);
    // Only the three plain text kinds wrap; SS_SIMPLE and SS_LEFTNOWORDWRAP stay on one line.
    label->setWordWrap(kind == SS_LEFT || kind == SS_CENTER || kind == SS_RIGHT);
    // Without this QLabel would guess the format and could take a caption with tags for rich text.
    label->setTextFormat(Qt::PlainText);
    if (kind == SS_ETCHEDHORZ) {
        label->setFrameShape(QFrame::HLine);
        label->setFrameShadow(QFrame::Sunken);
    }
    return label;
}

QWidget* CreateEdit(const ControlTemplate& c, QWidget* parent)
{
    using namespace Style;
    // ES_PASSWORD has an effect only on the single-line field below.
    if (c.style & ES_MULTILINE) {
        auto* edit = new QPlainTextEdit(QString::fromStdString(c.caption), parent);
        edit->setReadOnly(c.style & ES_READONLY);
        // Tab moves on to the next control, as in every other field; a tab character in a
        // film's text is of no use, and a field that keeps Tab traps the keyboard.
        edit->setTabChangesFocus(true);
        return edit;
    }
    auto* edit = new QLineEdit(parent);
    // No length limit of its own: a longer text than the line edit's default of 32767
    // characters would be cut off unseen when it is read back.
    edit->setMaxLength(std::numeric_limits<int>::max());
    // Comes after the length limit is raised, because setText cuts the text to the limit in force.
    edit->setText(QString::fromStdString(c.caption));
    edit->setReadOnly(c.style & ES_READONLY);
    if (c.style & ES_PASSWORD)
        edit->setEchoMode(QLineEdit::Password);
    return edit;
}

QWidget* CreateCombo(const ControlTemplate& c, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    // The low two bits hold the kind: 1 and 2 have a text field, while 3, CBS_DROPDOWNLIST, lets
    // the user only choose.
    combo->setEditable((c.style & 0x3) == Style::CBS_DROPDOWN || (c.style & 0x3) == Style::CBS_SIMPLE);
    return combo;
}

QWidget* CreateListView(const ControlTemplate& c, QWidget* parent)
{
    auto* view = new QTreeWidget(parent);
    // The list is flat, so the space for expand arrows is left out.
    view->setRootIsDecorated(false);
    view->setSelectionMode((c.style & Style::LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                                            : QAbstractItemView::ExtendedSelection);
    view->setHeaderHidden(c.style & Style::LVS_NOCOLUMNHEADER);
    return view;
}

} // namespace

// The parent owns the new widget. An unknown class gets a plain QWidget instead of an error, so
// its place, id, style and caption are still kept. The rectangle is already in pixels; the one in
// the template is not used here.
QWidget* CreateStandardControl(const ControlTemplate& c, const QRect& pixels, QWidget* parent)
{
    QWidget* w;
    if (c.IsClass("Button"))
        w = CreateButton(c, parent);
    else if (c.IsClass("Static"))
        w = CreateStatic(c, parent);
    else if (c.IsClass("Edit"))
        w = CreateEdit(c, parent);
    else if (c.IsClass("ComboBox"))
        w = CreateCombo(c, parent);
    else if (c.IsClass("ListBox"))
        w = new QListWidget(parent);
    else if (c.IsClass("SysListView32"))
        w = CreateListView(c, parent);
    else
        w = new QWidget(parent);
    SetControlId(w, c.id);
    SetControlStyle(w, c.style);
    w->setGeometry(pixels);
    w->setEnabled(!(c.style & Style::WS_DISABLED));
    // A widget without WS_VISIBLE is hidden explicitly and so stays hidden when its parent is
    // shown.
    w->setVisible(c.style & Style::WS_VISIBLE);
    // Without WS_TABSTOP the widget keeps the focus policy of its Qt class.
    w->setFocusPolicy((c.style & Style::WS_TABSTOP) ? Qt::StrongFocus : w->focusPolicy());
    // The other three classes have received the caption from their helper.
    if (!c.IsClass("Button") && !c.IsClass("Static") && !c.IsClass("Edit"))
        w->setProperty(kTextProperty, QString::fromStdString(c.caption));
    return w;
}

// A null widget gives an empty text. Check boxes, radio buttons and push buttons share the first
// branch, as they all derive from QAbstractButton.
std::string WindowText(const QWidget* w)
{
    if (!w)
        return {};
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text().toStdString();
    if (auto* g = qobject_cast<const QGroupBox*>(w))
        return g->title().toStdString();
    if (auto* l = qobject_cast<const QLabel*>(w))
        return l->text().toStdString();
    // What the user typed or pasted loses its zero characters: stored, a text ends at its first zero.
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text().remove(QChar(0)).toStdString();
    if (auto* e = qobject_cast<const QPlainTextEdit*>(w))
        return e->toPlainText().remove(QChar(0)).toStdString();
    if (auto* c = qobject_cast<const QComboBox*>(w))
        return c->currentText().toStdString();
    // The stored text comes before the window title, which serves widgets that never had the
    // property set.
    const QVariant text = w->property(kTextProperty);
    return text.isValid() ? text.toString().toStdString() : w->windowTitle().toStdString();
}

QString CaptionWithoutTags(const QString& caption)
{
    // Tags are "<" and letters, digits or a slash up to ">"; an access key's "&" goes too.
    static const QRegularExpression tags(QStringLiteral("<[/A-Za-z0-9]+>"));
    QString plain = caption;
    // Tags go first, then each "&" gives way to the character after it: "<b>&Weiter</b>" becomes
    // "Weiter", and "A && B" becomes "A & B". A "<" followed by a space is no tag and stays.
    plain.remove(tags);
    plain.replace(QRegularExpression(QStringLiteral("&(.)")), QStringLiteral("\\1"));
    return plain.simplified();
}

// The widget must not be null, unlike in WindowText.
void SetWindowText(QWidget* w, const std::string& utf8)
{
    const QString text = QString::fromStdString(utf8);
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        // An empty accessible name makes Qt read out the button's own text, so a name left from an
        // earlier caption with markup is cleared as well.
        b->setText(text);
        // A caption with markup ("<b>Weiter") is read out without its tags.
        b->setAccessibleName(utf8.find('<') == std::string::npos ? QString() : CaptionWithoutTags(text));
    }
    else if (auto* g = qobject_cast<QGroupBox*>(w))
        g->setTitle(text);
    else if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(text);
    else if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(text);
    else if (auto* e = qobject_cast<QPlainTextEdit*>(w))
        e->setPlainText(text);
    else if (auto* c = qobject_cast<QComboBox*>(w); c && c->isEditable())
        c->setEditText(text);
    else if (w->isWindow())
        w->setWindowTitle(text);
    else
        w->setProperty(kTextProperty, text);
    // Setting a property does not repaint the widget, so a control that draws its stored text
    // needs this.
    w->update();
}

// Returns 0 for a null widget and for one whose style was never set.
uint32_t ControlStyle(const QWidget* w)
{
    return w ? w->property(kStyleProperty).toUInt() : 0;
}

// Only records the bits; it does not enable, show or otherwise change the widget, which
// CreateStandardControl does separately.
void SetControlStyle(QWidget* w, uint32_t style)
{
    w->setProperty(kStyleProperty, style);
}
