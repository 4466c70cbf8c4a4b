/*
 * Lets Qt's accessibility layer describe and operate the toolkit's self-drawn widgets. Qt calls
 * ControlFactory for an object, and the factory picks a wrapper by the widget's dynamic type.
 * Wrappers built on PartsAccessible number the links, tabs, buttons or cards inside one widget and
 * create a PartAccessible child for an index when it is first asked for. A child stores just the
 * widget and its index and goes back to the wrapper for name, role, place and state, so its
 * answers follow the control's present content. Press actions are queued with Later and look at
 * the widget again when they run.
 */
#include "toolkit/Accessibility.h"

#include "platform/gui/StandardControls.h"
#include "platform/MarkupText.h"
#include "texts/Texts.h"
#include "toolkit/ButtonBar.h"
#include "toolkit/CardView.h"
#include "toolkit/CollapsiblePanel.h"
#include "toolkit/HelpBox.h"
#include "toolkit/Label.h"
#include "toolkit/LabelledImage.h"
#include "toolkit/Markup.h"
#include "toolkit/MarkupLabel.h"
#include "toolkit/MarkupView.h"
#include "toolkit/MessageBoxDialog.h"
#include "toolkit/TabBar.h"
#include "toolkit/TextBanner.h"
#include "toolkit/TextBar.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <memory>
#include <vector>

namespace {

constexpr int kTextShowHelp = 61610; // "Hilfe einblenden"
constexpr int kTextHideHelp = 61611; // "Hilfe ausblenden"

// Runs an action from the event loop: a reader waits for the answer to its call, and a
// press may open a modal dialog that would hold the answer back until it closes.
template <class F> void Later(QWidget* w, F action)
{
    // The widget is the context of the queued call, so Qt drops the call if the widget is
    // destroyed before the event loop gets to it.
    QMetaObject::invokeMethod(w, std::move(action), Qt::QueuedConnection);
}

QString Plain(const std::string& markup, const TagTable& table = kHtmlTextTags)
{
    return QString::fromStdString(PlainMarkupText(markup, table).text);
}

// A control drawn with parts of its own (links, tabs, buttons): each part is a child
// with a role, a name, a place and a press action.
class PartsAccessible : public QAccessibleWidget
{
public:
    PartsAccessible(QWidget* w, QAccessible::Role role) : QAccessibleWidget(w, role) {}
    // QAccessibleWidget::widget() is protected, so PartAccessible gets at the control through
    // this.
    QWidget* Control() const { return widget(); }
    // The children have no QObject whose destruction would make Qt discard them, so the ids
    // registered in child() are deleted here. A 0 marks an index that was not asked for.
    ~PartsAccessible() override
    {
        for (QAccessible::Id id : m_ids)
            if (id)
                QAccessible::deleteAccessibleInterface(id);
    }

    virtual int PartCount() const = 0;
    virtual QString PartName(int part) const = 0;
    virtual QAccessible::Role PartRole(int) const { return QAccessible::Link; }
    virtual QRect PartRect(int part) const = 0; // in the control's coordinates
    virtual QAccessible::State PartState(int) const { return {}; }
    // PartAccessible calls this from the event loop, after checking the index against PartCount()
    // once more.
    virtual void PressPart(int part) = 0;
    // The part the keyboard is on, -1 none.
    virtual int FocusedPart() const { return -1; }

    int childCount() const override { return PartCount(); }
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    // Takes screen coordinates, while PartRect() works in the control's, so the point is mapped
    // first. If rectangles overlap, the lowest index wins; a point beside the parts gives null.
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint at = widget()->mapFromGlobal(QPoint(x, y));
        for (int i = 0; i < PartCount(); ++i)
            if (PartRect(i).contains(at))
                return child(i);
        return nullptr;
    }
    // A control may remember a current part while the keyboard is elsewhere, so a part is reported
    // just while the control itself has the focus. The range check also covers -1 and an index
    // beyond the present parts.
    QAccessibleInterface* focusChild() const override
    {
        const int part = Control()->hasFocus() ? FocusedPart() : -1;
        return part >= 0 && part < PartCount() ? child(part) : nullptr;
    }

private:
    // The registered id for each part index, 0 where child() has not created one yet. Mutable
    // because the const child() fills it. It does not shrink when the control loses parts, so a
    // child can outlive its part; PartAccessible::isValid() catches that.
    mutable std::vector<QAccessible::Id> m_ids;
};

// One part of a control, identified by its index alone. If the control's content changes, the same
// object speaks for whatever part now has that index. It keeps no pointer to the PartsAccessible
// that made it but looks it up for each call through the guarded widget pointer, so a destroyed
// widget makes it invalid instead of leaving a dangling pointer.
class PartAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    PartAccessible(const PartsAccessible* owner, int part) : m_owner(owner->Control()), m_part(part) {}

    // Tested from left to right: the widget still exists, it has an interface, and the index is
    // still below the number of parts. The methods that pass m_part to the owner test this first,
    // which is why the PartName(), PartRect() and similar overrides can index directly.
    bool isValid() const override { return m_owner && Owner() && m_part < Owner()->PartCount(); }
    // A part is no QObject, so Qt can't find or cache it by object; child() registers it by hand
    // for that reason.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return Owner() ? Owner()->window() : nullptr; }
    QAccessibleInterface* parent() const override { return Owner(); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && isValid() ? Owner()->PartName(m_part) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect r = Owner()->PartRect(m_part);
        // Just the corner is mapped and the size is kept. With the control's origin at screen
        // (200, 100), a part at (10, 4) of size 30 x 12 is reported at (210, 104), 30 x 12.
        return QRect(m_owner->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return isValid() ? Owner()->PartRole(m_part) : QAccessible::NoRole; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid())
            return s;
        // The owner supplies what is special to the part, such as selected or expanded; the flags
        // shared with the whole control are set afterwards and replace the owner's. Only disabled
        // is combined: a disabled button stays disabled in an enabled bar, and a disabled control
        // disables each of its parts.
        s = Owner()->PartState(m_part);
        s.focusable = m_owner->focusPolicy() != Qt::NoFocus;
        s.focused = m_owner->hasFocus() && Owner()->FocusedPart() == m_part;
        s.disabled = s.disabled || !m_owner->isEnabled();
        s.invisible = !m_owner->isVisible();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // Qt asks for the action interface through this call; without it the part could be read
        // but not pressed.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        if (name != pressAction() || !isValid() || !m_owner->isEnabled())
            return;
        // Between the request and its execution the control may be destroyed or lose parts, so the
        // lambda holds the guarded pointer and the index, fetches the interface anew and repeats
        // the range check.
        Later(m_owner, [owner = m_owner, part = m_part] {
            if (owner)
                if (auto* parts = static_cast<PartsAccessible*>(QAccessible::queryAccessibleInterface(owner.data())))
                    if (part < parts->PartCount())
                        parts->PressPart(part);
        });
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    PartsAccessible* Owner() const
    {
        // The cast holds because PartAccessible objects are created only by
        // PartsAccessible::child(), so the interface Qt keeps for this widget is a
        // PartsAccessible.
        return m_owner ? static_cast<PartsAccessible*>(QAccessible::queryAccessibleInterface(m_owner.data()))
                       : nullptr;
    }

    QPointer<QWidget> m_owner;
    int m_part;
};

QAccessibleInterface* PartsAccessible::child(int index) const
{
    // The range is checked against the present part count, not against m_ids, which may be longer
    // from earlier content.
    if (index < 0 || index >= PartCount())
        return nullptr;
    // Slots are added on demand: if index 3 is asked for first, the vector grows to four entries
    // and 0 to 2 stay 0 until someone asks for them.
    if (m_ids.size() <= static_cast<size_t>(index))
        m_ids.resize(static_cast<size_t>(index) + 1, 0);
    QAccessible::Id& id = m_ids[static_cast<size_t>(index)];
    // Registered once per index, so repeated calls return the same object and indexOfChild() can
    // recognise it by its address.
    if (!id)
        id = QAccessible::registerAccessibleInterface(new PartAccessible(this, index));
    return QAccessible::accessibleInterface(id);
}

int PartsAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    // Compares only with children already handed out and creates none; an interface from elsewhere
    // gives -1.
    for (size_t i = 0; i < m_ids.size(); ++i)
        if (m_ids[i] && QAccessible::accessibleInterface(m_ids[i]) == child)
            return static_cast<int>(i);
    return -1;
}

// The rectangle a link takes: its first line from its start; a wrapped link to the edge.
QRect LinkRect(const LinkArea& a, int width)
{
    // The right and bottom of a link area are exclusive, but QRect built from two points includes
    // both corners, hence the - 1. Left 10 and right 40 cover the columns 10 to 39, a width of 30.
    if (!a.wrapped)
        return QRect(QPoint(a.left, a.top), QPoint(a.right - 1, a.bottom - 1));
    return QRect(QPoint(a.left, a.top), QPoint(width - 1, a.firstBottom - 1));
}

// A markup text: static text named by its words; its links are children. A text that is a
// single link (a link button) is a link itself and can be pressed.
class MarkupLabelAccessible : public PartsAccessible
{
public:
    explicit MarkupLabelAccessible(MarkupLabel* label)
        : PartsAccessible(label, QAccessible::StaticText), m_label(label)
    {
    }
    QAccessible::Role role() const override
    {
        // Worked out from the text at each call, since the text can change. "Open" wholly inside
        // one link makes the label a Link; "Open now" with only "Open" linked stays StaticText,
        // because the link's words differ from the whole text.
        const PlainMarkup plain = PlainMarkupText(WindowText(m_label));
        return plain.links.size() == 1 && plain.links[0] == plain.text ? QAccessible::Link : QAccessible::StaticText;
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return Plain(WindowText(m_label));
        return QAccessibleWidget::text(t);
    }
    int PartCount() const override { return m_label->LinkCount(); }
    QString PartName(int part) const override
    {
        const PlainMarkup plain = PlainMarkupText(WindowText(m_label));
        // The part count comes from LinkCount(), the names from reading the text again and the
        // places from LinkAreas(). Each list is checked for its own length, so a link missing from
        // one of them gives an empty name or rectangle.
        return part < static_cast<int>(plain.links.size()) ? QString::fromStdString(plain.links[part]) : QString();
    }
    QRect PartRect(int part) const override
    {
        const auto& areas = m_label->LinkAreas();
        return part < static_cast<int>(areas.size()) ? LinkRect(areas[part], m_label->width()) : QRect();
    }
    void PressPart(int part) override { m_label->FollowLink(part); }
    int FocusedPart() const override { return m_label->FocusedLink(); }

    // A text with links offers each link by its name; a link button is pressed.
    QStringList actionNames() const override
    {
        // These names are what doAction() gets back, so the two methods must keep to the same
        // scheme: the press action for a link button, otherwise the link's words.
        if (role() == QAccessible::Link)
            return {pressAction()};
        QStringList names;
        for (int i = 0; i < PartCount(); ++i)
            names << PartName(i);
        return names;
    }
    void doAction(const QString& name) override
    {
        if (!m_label->isEnabled())
            return;
        int link = -1;
        // The press action stands for link 0 only when the label as a whole is a link; on a text
        // with several links it would not say which one is meant.
        if (name == pressAction() && role() == QAccessible::Link)
            link = 0;
        // Skipped when the press action has already chosen a link. Otherwise the first link with
        // that name is taken, so of two links with the same words the earlier one is followed.
        for (int i = 0; i < PartCount() && link < 0; ++i)
            if (PartName(i) == name)
                link = i;
        if (link >= 0)
            Later(m_label, [label = QPointer<MarkupLabel>(m_label), link] {
                if (label)
                    label->FollowLink(link);
            });
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    MarkupLabel* m_label;
};

// Part 0 is the button that shows or hides the help, and the links of the text follow from 1: part
// 2 is plain.links[1]. The same numbers go unchanged to LinkAreas(), FollowLink() and
// FocusedLink(), so a shift in one place would press a different link than the one read out.
class HelpBoxAccessible : public PartsAccessible
{
public:
    explicit HelpBoxAccessible(HelpBox* help) : PartsAccessible(help, QAccessible::HelpBalloon), m_help(help) {}
    QString text(QAccessible::Text t) const override
    {
        // A collapsed panel has no name, so hidden help is not read out; its button still offers
        // to show it.
        if (t == QAccessible::Name)
            return m_help->Collapsed() ? QString() : Plain(WindowText(m_help), kHelpTags);
        return QAccessibleWidget::text(t);
    }
    int PartCount() const override { return m_help->LinkCount(); }
    QString PartName(int part) const override
    {
        // The button is named by what a press will do, so the text changes with the collapsed
        // state.
        if (part == 0)
            return QString::fromStdString(LoadText(m_help->Collapsed() ? kTextShowHelp : kTextHideHelp));
        const PlainMarkup plain = PlainMarkupText(WindowText(m_help), kHelpTags);
        return part - 1 < static_cast<int>(plain.links.size()) ? QString::fromStdString(plain.links[part - 1])
                                                                : QString();
    }
    QAccessible::Role PartRole(int part) const override
    {
        return part == 0 ? QAccessible::Button : QAccessible::Link;
    }
    QRect PartRect(int part) const override
    {
        const auto& areas = m_help->LinkAreas();
        return part < static_cast<int>(areas.size()) ? LinkRect(areas[part], m_help->width()) : QRect();
    }
    void PressPart(int part) override { m_help->FollowLink(part); }
    int FocusedPart() const override { return m_help->FocusedLink(); }

private:
    HelpBox* m_help;
};

class TabBarAccessible : public PartsAccessible
{
public:
    explicit TabBarAccessible(TabBar* tabs) : PartsAccessible(tabs, QAccessible::PageTabList), m_tabs(tabs) {}
    int PartCount() const override { return m_tabs->TabCount(); }
    QString PartName(int part) const override
    {
        const std::vector<std::string> names = m_tabs->TabNames();
        return part < static_cast<int>(names.size()) ? Plain(names[part]) : QString();
    }
    QAccessible::Role PartRole(int) const override { return QAccessible::PageTab; }
    QRect PartRect(int part) const override { return m_tabs->TabRect(part); }
    QAccessible::State PartState(int part) const override
    {
        QAccessible::State s;
        s.selectable = true;
        s.selected = part == m_tabs->GetCurSel();
        return s;
    }
    void PressPart(int part) override { m_tabs->ChooseTab(part); }
    // The keyboard stands on the selected tab, so focused and selected name the same part.
    int FocusedPart() const override { return m_tabs->GetCurSel(); }

private:
    TabBar* m_tabs;
};

class ButtonBarAccessible : public PartsAccessible
{
public:
    explicit ButtonBarAccessible(ButtonBar* bar) : PartsAccessible(bar, QAccessible::ToolBar), m_bar(bar) {}
    int PartCount() const override { return m_bar->ButtonCount(); }
    // No range check here: child() and PartAccessible::isValid() keep the index below
    // ButtonCount() before it gets this far.
    QString PartName(int part) const override { return Plain(m_bar->Button(part).name); }
    QAccessible::Role PartRole(int part) const override
    {
        // A button with menu entries is announced as a menu button; PartState() sets hasPopup by
        // the same test, so role and state agree.
        return m_bar->Button(part).menu.empty() ? QAccessible::Button : QAccessible::ButtonMenu;
    }
    QRect PartRect(int part) const override { return m_bar->Button(part).rect; }
    QAccessible::State PartState(int part) const override
    {
        QAccessible::State s;
        s.disabled = m_bar->Button(part).disabled;
        s.hasPopup = !m_bar->Button(part).menu.empty();
        return s;
    }
    void PressPart(int part) override { m_bar->PressButton(part); }
    int FocusedPart() const override { return m_bar->FocusedButton(); }

private:
    ButtonBar* m_bar;
};

// A group panel of the side panel: its title toggles it, its links are buttons.
class GroupPanelAccessible : public PartsAccessible
{
public:
    explicit GroupPanelAccessible(CollapsiblePanel* panel)
        : PartsAccessible(panel, QAccessible::Grouping), m_panel(panel)
    {
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return QString::fromStdString(WithoutAccessKeys(m_panel->title));
        return QAccessibleWidget::text(t);
    }
    // The stops count the title as part 0 and the items from 1, so part 3 is Items()[2].
    // PartName() and PartRect() subtract 1 for the item list, while FollowStop() and FocusedStop()
    // use the stop number as it is.
    int PartCount() const override { return m_panel->StopCount(); }
    QString PartName(int part) const override
    {
        if (part == 0)
            return QString::fromStdString(WithoutAccessKeys(m_panel->title));
        return QString::fromStdString(WithoutAccessKeys(m_panel->Items()[static_cast<size_t>(part - 1)].text));
    }
    QAccessible::Role PartRole(int) const override { return QAccessible::Button; }
    QRect PartRect(int part) const override
    {
        return part == 0 ? m_panel->TitleRect() : m_panel->Items()[static_cast<size_t>(part - 1)].rect;
    }
    QAccessible::State PartState(int part) const override
    {
        QAccessible::State s;
        // Only the title carries the open or closed state; the items are plain buttons.
        if (part == 0) {
            s.expandable = true;
            s.expanded = !m_panel->Collapsed();
            s.collapsed = m_panel->Collapsed();
        }
        return s;
    }
    void PressPart(int part) override { m_panel->FollowStop(part); }
    int FocusedPart() const override { return m_panel->FocusedStop(); }

private:
    CollapsiblePanel* m_panel;
};

// A picture: named by its label; one that takes the focus is a button.
class PictureAccessible : public QAccessibleWidget
{
public:
    explicit PictureAccessible(LabelledImage* picture)
        : QAccessibleWidget(picture, QAccessible::Graphic), m_picture(picture)
    {
    }
    QAccessible::Role role() const override
    {
        // Read from the focus policy at each call, so a picture that becomes focusable later turns
        // into a button. actionNames() goes by this role, so a plain picture offers no press.
        return m_picture->focusPolicy() != Qt::NoFocus ? QAccessible::Button : QAccessible::Graphic;
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            // The name comes from the first source that has one: the label in the window text,
            // then the accessible name set on the widget, then a general word if there is a
            // picture. Without a picture the name stays empty.
            const QString label = QString::fromStdString(ReadImageLabelMarkup(WindowText(m_picture)).text);
            if (!label.isEmpty())
                return label;
            if (!m_picture->accessibleName().isEmpty())
                return m_picture->accessibleName();
            return m_picture->Picture().isNull() ? QString() : QStringLiteral("Bild");
        }
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override
    {
        return role() == QAccessible::Button ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString& name) override
    {
        if (name == pressAction() && m_picture->isEnabled())
            Later(m_picture, [picture = QPointer<LabelledImage>(m_picture)] {
                // A press reports to the parent through NotifyParent(); the guarded pointer is
                // tested because the picture may be gone by then.
                if (picture)
                    NotifyParent(picture);
            });
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    LabelledImage* m_picture;
};

// An html view (the text of a message box, of a page): static text named by its words.
class MarkupViewAccessible : public QAccessibleWidget
{
public:
    explicit MarkupViewAccessible(QWidget* view) : QAccessibleWidget(view, QAccessible::StaticText) {}
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return QString::fromStdString(PlainHtmlViewText(WindowText(widget())));
        return QAccessibleWidget::text(t);
    }
};

// The card gallery: a list of cards, each named by its lines as plain text. A card's lines
// are read (and a lazy card built) only when a reader asks for that card.
class CardViewAccessible : public PartsAccessible
{
public:
    explicit CardViewAccessible(CardView* grid) : PartsAccessible(grid, QAccessible::List), m_grid(grid) {}
    int PartCount() const override { return m_grid->CardCount(); }
    QString PartName(int part) const override
    {
        QStringList lines;
        for (const std::string& line : m_grid->Card(part).lines) {
            // Markup is removed and runs of white space become one blank, so a line of blanks
            // alone ends up empty and is left out. The lines "Anna", "" and "12 points" are read
            // as "Anna, 12 points", without a stray comma.
            const QString plain =
                QString::fromStdString(PlainTextCaption(ReadCardLineMarkup(line).text)).simplified();
            if (!plain.isEmpty())
                lines << plain;
        }
        return lines.join(QStringLiteral(", "));
    }
    QAccessible::Role PartRole(int) const override { return QAccessible::ListItem; }
    QRect PartRect(int part) const override
    {
        // The card rectangle is relative to the viewport, but PartRect() must answer in the
        // control's coordinates. With the viewport at (1, 1), a card at (5, 5) is reported at (6,
        // 6).
        return m_grid->CardRect(part).translated(m_grid->viewport()->pos());
    }
    QAccessible::State PartState(int part) const override
    {
        QAccessible::State s;
        s.selectable = true;
        s.selected = part == m_grid->Current();
        return s;
    }
    // A press makes the card the current one, the same index that PartState() reports as selected
    // and FocusedPart() as focused.
    void PressPart(int part) override { m_grid->SetCurrent(part); }
    int FocusedPart() const override { return m_grid->Current(); }

private:
    CardView* m_grid;
};

// A label, banner or text bar: static text named by its text without the prefix markup.
class StaticTextAccessible : public QAccessibleWidget
{
public:
    explicit StaticTextAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::StaticText) {}
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return QString::fromStdString(ReadLabelMarkup(WindowText(widget())).text);
        return QAccessibleWidget::text(t);
    }
};

// A message box is an alert, named by its title and described by its text.
class MessageBoxAccessible : public QAccessibleWidget
{
public:
    explicit MessageBoxAccessible(QWidget* box) : QAccessibleWidget(box, QAccessible::AlertMessage) {}
};

// Qt keeps and owns the interface returned here. The tests run from top to bottom and the first
// match wins, so a class derived from another one listed here must be tested before its base.
QAccessibleInterface* ControlFactory(const QString&, QObject* object)
{
    auto* w = qobject_cast<QWidget*>(object);
    if (!w)
        return nullptr;
    if (auto* label = dynamic_cast<MarkupLabel*>(w))
        return new MarkupLabelAccessible(label);
    if (auto* help = dynamic_cast<HelpBox*>(w))
        return new HelpBoxAccessible(help);
    if (auto* grid = dynamic_cast<CardView*>(w))
        return new CardViewAccessible(grid);
    if (auto* tabs = dynamic_cast<TabBar*>(w))
        return new TabBarAccessible(tabs);
    if (auto* bar = dynamic_cast<ButtonBar*>(w))
        return new ButtonBarAccessible(bar);
    if (auto* panel = dynamic_cast<CollapsiblePanel*>(w))
        return new GroupPanelAccessible(panel);
    if (auto* picture = dynamic_cast<LabelledImage*>(w))
        return new PictureAccessible(picture);
    if (dynamic_cast<Label*>(w) || dynamic_cast<TextBanner*>(w) || dynamic_cast<TextBar*>(w))
        return new StaticTextAccessible(w);
    if (dynamic_cast<MarkupView*>(w))
        return new MarkupViewAccessible(w);
    if (dynamic_cast<MessageBoxDialog*>(w))
        return new MessageBoxAccessible(w);
    // Null leaves the widget to Qt's other factories, so ordinary widgets keep their standard
    // interface.
    return nullptr;
}

} // namespace

void InstallAccessibleControls()
{
    // Later calls do nothing, so the factory is registered once however often this is called.
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(&ControlFactory);
        installed = true;
    }
}
