/*
 * Builds a dialog from its template, translates and widens the captions, has the controls
 * converted and paints the background behind them. Create loads the template and passes it to
 * Initialise, which measures all controls before the first is converted, because the panel and
 * widened neighbours affect the result. Commands come in through OnMessage and go on to OnCommand;
 * controls asking for their parent's background get it from the same PaintBackground that
 * paintEvent uses. One flag for the whole process says whether help panels are open, and
 * ApplyHelpState derives each dialog's width from it. Colours and switches must be set before
 * Create, as Initialise reads them.
 */
#include "toolkit/TemplateDialog.h"

#include "platform/StringUtil.h"
#include "platform/gui/StandardControls.h"
#include "texts/Language.h"
#include "texts/Texts.h"
#include "toolkit/Converter.h"
#include "toolkit/HelpBox.h"
#include "toolkit/Label.h"
#include "toolkit/MarkupLabel.h"
#include "toolkit/Palette.h"

#include <algorithm>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPlainTextEdit>

namespace {

// One flag for the dialogs of the whole process. A dialog that is already open follows a change
// only when its own ApplyHelpState runs again.
bool g_helpShown = true;
// May be empty. ToggleHelp calls it, SetHelpShown does not, so setting the flag from code is not
// reported back.
std::function<void(bool)> g_helpShownKeeper;

bool LanguageActive()
{
    return CurrentLanguage() != 0;
}

// A control that a translated caption widened must not run into the control beside it on
// its row: that control moves right by the overlap, and an entry field or a combo box keeps
// its right edge instead (it gives up width rather than leave the panel).
void MakeRoomForWidenedCaptions(std::vector<std::pair<ControlTemplate, QRect>>& controls,
                                const std::vector<QRect>& designed)
{
    constexpr int kGap = 4;
    for (size_t i = 0; i < controls.size(); ++i) {
        // Refers to the live rectangle, so shifts made earlier in the loop count. Rows and sides
        // are judged by the designed rectangles instead, so a shift cannot change which controls
        // are neighbours.
        const QRect& widened = controls[i].second;
        if (widened.width() <= designed[i].width())
            continue;
        for (size_t j = 0; j < controls.size(); ++j) {
            QRect& other = controls[j].second;
            const bool sameRow = designed[j].top() <= designed[i].bottom() && designed[i].top() <= designed[j].bottom();
            if (j == i || !sameRow || designed[j].left() <= designed[i].right())
                continue;
            // QRect::right() is the last pixel inside, hence the + 1. A caption designed for x 10
            // to 59 that now ends at 89 needs its neighbour to start at 94; a neighbour at 70
            // gives needed = 24. An entry field 100 wide shrinks to 76, a button moves by 24 at
            // full width.
            const int needed = widened.right() + 1 + kGap - other.left();
            if (needed <= 0)
                continue;
            const ControlTemplate& c = controls[j].first;
            // A field that would keep less than half its width is moved whole, like other
            // controls.
            if ((c.IsClass("Edit") || c.IsClass("ComboBox")) && other.width() - needed >= other.width() / 2)
                other.setLeft(other.left() + needed);
            else
                other.translate(needed, 0);
        }
    }
}

} // namespace

namespace {

// Entry fields and combo boxes without a name take the text of their label: the label
// before them on their row, else the one just above them. Screen readers announce a field
// by that name.
void NameFieldsByTheirLabels(QWidget* dialog)
{
    std::vector<QWidget*> labels;
    std::vector<QWidget*> fields;
    for (QWidget* w : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QComboBox*>(w))
            fields.push_back(w);
        else if (dynamic_cast<Label*>(w) || (dynamic_cast<MarkupLabel*>(w) && !(w->focusPolicy() & Qt::TabFocus)))
            labels.push_back(w);
    }
    for (QWidget* field : fields) {
        if (!field->accessibleName().isEmpty())
            continue;
        const QRect f = field->geometry();
        QWidget* before = nullptr;
        QWidget* above = nullptr;
        for (QWidget* label : labels) {
            const QRect l = label->geometry();
            const int middle = l.center().y();
            // The label's vertical centre must lie within the field's height, and its last pixel
            // may reach up to 2 px past the field's left edge. Of several such labels the one
            // ending furthest right, the nearest, wins.
            if (middle >= f.top() && middle <= f.bottom() && l.right() <= f.left() + 2) {
                if (!before || l.right() > before->geometry().right())
                    before = label;
            } else if (l.bottom() <= f.top() && f.top() - l.bottom() <= f.height() + f.height() / 2 &&
                       l.left() < f.right() && l.right() > f.left()) {
                // A label above counts only when it overlaps the field horizontally and the gap is
                // at most one and a half field heights, 30 px for a field 20 high. The lowest one
                // is taken.
                if (!above || l.bottom() > above->geometry().bottom())
                    above = label;
            }
        }
        QWidget* label = before ? before : above;
        if (!label)
            continue;
        QString name = CaptionWithoutTags(QString::fromStdString(WindowText(label))).trimmed();
        // Takes off colons and spaces in any mix: "Name :" becomes "Name". A label made of nothing
        // else leaves the field unnamed.
        while (name.endsWith(QLatin1Char(':')) || name.endsWith(QLatin1Char(' ')))
            name.chop(1);
        if (!name.isEmpty())
            field->setAccessibleName(name);
    }
}

} // namespace

std::string CaptionForMeasuring(const std::string& caption)
{
    // Works on a copy, so the caption that is shown keeps its tags: "<strong>Name</strong>" is
    // measured as "Name". Tags not listed here stay in and count towards the width.
    std::string text = caption;
    for (const char* tag :
         {"<htext>", "<text>", "<html>", "<line>", "<strong>", "</strong>", "</big>", "<link>", "</link>"})
        ReplaceAll(text, tag, "");
    return text;
}

std::vector<QWidget*> ReadingOrder(const QWidget* dialog)
{
    std::vector<QWidget*> controls;
    QWidget* help = nullptr;
    for (QWidget* w : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w->isWindow() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        // The help strip along the right edge comes after the dialog's own controls, so that
        // the first field keeps the focus when the dialog opens.
        if (ControlId(w) == TemplateDialog::kHelpPanel)
            help = w;
        else
            controls.push_back(w);
    }
    // The rows are cut from a list sorted by top, so this sort has to come first. Both sorts are
    // stable: controls at the same position keep their order as children.
    std::stable_sort(controls.begin(), controls.end(),
                     [](const QWidget* a, const QWidget* b) { return a->y() < b->y(); });
    // A row starts at its first control's top and takes every control within the tolerance.
    constexpr int kRowTolerance = 6;
    // The tolerance is measured from the row's first control, so small offsets do not add up: tops
    // 10, 14 and 17 give one row of 10 and 14, and 17 starts the next.
    for (size_t start = 0; start < controls.size();) {
        size_t end = start + 1;
        while (end < controls.size() && controls[end]->y() - controls[start]->y() <= kRowTolerance)
            ++end;
        std::stable_sort(controls.begin() + static_cast<std::ptrdiff_t>(start),
                         controls.begin() + static_cast<std::ptrdiff_t>(end),
                         [](const QWidget* a, const QWidget* b) { return a->x() < b->x(); });
        start = end;
    }
    if (help)
        controls.push_back(help);
    return controls;
}

void SetReadingOrder(QWidget* dialog)
{
    const std::vector<QWidget*> controls = ReadingOrder(dialog);
    // Each call places the second widget right after the first, so the chain has to be built from
    // the front, pair by pair.
    for (size_t i = 1; i < controls.size(); ++i)
        QWidget::setTabOrder(controls[i - 1], controls[i]);
}

TemplateDialog::TemplateDialog(int templateId, QWidget* parent)
    : MessageWindow<QDialog>(parent), frameBackground(Palette().frameBackground), frameText(Palette().frameText),
      panelBackground(Palette().panelBackground), panelBorder(Palette().panelBorder), panelText(Palette().panelText),
      headingBarBackground(Palette().headingBarBackground), headingBarText(Palette().headingBarText),
      frameGradient(Palette().frameGradient), m_templateId(templateId)
{
}

TemplateDialog::~TemplateDialog() = default;

bool TemplateDialog::HelpShown()
{
    return g_helpShown;
}

void TemplateDialog::SetHelpShown(bool shown)
{
    g_helpShown = shown;
}

void TemplateDialog::SetHelpShownKeeper(std::function<void(bool)> keeper)
{
    g_helpShownKeeper = std::move(keeper);
}

// Returns false with no control created when the template cannot be loaded. Call it once per
// dialog, since each call adds a full set of controls. Changing the parent hides a widget in Qt,
// so a page has to be shown afterwards.
bool TemplateDialog::Create(QWidget* parent, bool asChild)
{
    std::string error;
    m_template = DialogTemplate::Load(m_templateId, &error);
    if (!m_template)
        return false;
    m_asChild = asChild;
    if (parent)
        setParent(parent, asChild ? Qt::Widget : Qt::Dialog);
    Initialise(*m_template);
    return true;
}

int TemplateDialog::DoModal()
{
    // A dialog the caller has already created is shown as it is; -1 means that the template did
    // not load.
    if (!m_initialised && !Create(parentWidget()))
        return -1;
    return exec();
}

void TemplateDialog::EndDialog(int result)
{
    done(result);
}

void TemplateDialog::reject()
{
    // Qt calls reject() for Escape and the window's close button. Going through OnCancel gives
    // subclasses one place to react, and by default DoModal then returns 2 instead of Qt's 0.
    OnCancel();
}

std::string TemplateDialog::ItemText(int id) const
{
    return WindowText(Item(id));
}

void TemplateDialog::SetItemText(int id, const std::string& text)
{
    // An id without a control is ignored.
    if (QWidget* w = Item(id))
        SetWindowText(w, text);
}

void TemplateDialog::Initialise(const DialogTemplate& t)
{
    const bool translate = LanguageActive();
    setWindowTitle(QString::fromStdString(translate ? Translate(t.caption, CurrentLanguage()) : t.caption));

    m_font = t.Font();
    setFont(m_font);
    // The units are derived from the dialog font, so the font must be known before any template
    // measure is converted to pixels.
    m_units.emplace(m_font);
    const QSize size = m_units->Size(t.size);
    if (m_asChild)
        resize(size);
    else
        setFixedSize(size);

    // Markers, translation and widening first: the panel found here decides the colours
    // of every control converted afterwards.
    std::vector<std::pair<ControlTemplate, QRect>> controls;
    std::vector<QRect> designed;
    const QFontMetrics metrics(m_font);
    std::optional<std::pair<ControlTemplate, QRect>> helpPanel;
    // A copy, because the caption is changed below while the loaded template stays as it is.
    for (ControlTemplate c : t.controls) {
        QRect px = m_units->Rect(c.rect);
        // The two markers only pass on their position; no control is made for them.
        if (c.id == kPanelMarker) {
            m_panel = px;
            continue;
        }
        if (c.id == kBottomMarker) {
            m_bottomTop = px.top();
            continue;
        }
        if (c.id == kHelpPanel) {
            ReplaceAll(c.caption, "<help>", "");
            if (translate && !c.caption.empty())
                c.caption = Translate(c.caption, CurrentLanguage());
            // A help panel with a caption of its own keeps that text; an empty one is filled by
            // eventFilter as fields get the focus.
            m_helpTextFixed = !c.caption.empty();
            helpPanel.emplace(c, px);
            continue;
        }
        if (translate) {
            const std::string translated = Translate(c.caption, CurrentLanguage());
            // Only a translation with more bytes than the original can widen a control. Controls
            // 25 px or higher, combo boxes and controls without a caption keep their designed
            // width.
            if (!noWidening && px.height() < 25 && translated.size() > c.caption.size() && !c.caption.empty() &&
                !c.IsClass("ComboBox")) {
                // The text plus one digit's width as margin, and 15 px more for the box of a check
                // box: a text of 70 px with digits 7 px wide needs 77, as a check box 92. The
                // width only ever grows.
                int width = metrics.horizontalAdvance(QString::fromStdString(CaptionForMeasuring(translated))) +
                            metrics.horizontalAdvance(QLatin1Char('0'));
                const uint32_t kind = c.style & Style::BS_TYPEMASK;
                if (c.IsClass("Button") && (kind == Style::BS_CHECKBOX || kind == Style::BS_AUTOCHECKBOX ||
                                            kind == Style::BS_3STATE || kind == Style::BS_AUTO3STATE))
                    width += 15;
                if (px.width() < width)
                    px.setWidth(width);
            }
            c.caption = translated;
        }
        // Computed afresh because px may have been widened, and before c is moved from. Both lists
        // grow together, so that one index means the same control in each.
        designed.push_back(m_units->Rect(c.rect));
        controls.emplace_back(std::move(c), px);
    }

    // Needs the complete list, as the neighbour of a widened control may stand before or after it
    // in the template.
    MakeRoomForWidenedCaptions(controls, designed);

    ConversionSettings s;
    s.panel = m_panel;
    s.panelBackground = panelBackground;
    s.panelText = panelText;
    s.frameBackground = frameBackground;
    s.frameText = frameText;
    s.headingBarBackground = headingBarBackground;
    s.headingBarText = headingBarText;
    s.convertLists = convertLists;
    s.convertCombos = convertCombos;
    s.noWidening = noWidening;
    s.frameGradient = frameGradient && !m_panel.isEmpty();
    s.font = m_font;
    s.listViewId = &m_listViewId;
    ConversionState state;
    for (const auto& [c, px] : controls) {
        QWidget* w = ConvertControl(c, px, this, s, state);
        // Entry fields of one or more lines and combo boxes: focus colour and help text.
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QComboBox*>(w))
            w->installEventFilter(this);
    }
    // Created after the other controls and without the converter, from the rectangle kept above.
    if (helpPanel) {
        auto* help = new HelpBox(this);
        SetControlId(help, kHelpPanel);
        help->setGeometry(helpPanel->second);
        SetWindowText(help, helpPanel->first.caption);
        help->show();
        m_helpPanel = help;
        m_helpPanelDesigned = helpPanel->second;
        // The full width, kept so that ApplyHelpState computes from fixed values and repeated
        // toggling cannot drift.
        m_dialogWidth = size.width();
    }

    if (m_panel.isEmpty())
        frameGradient = false;
    // Set before OnInitDialog, so that overrides find Initialised() true and the help panel
    // already at its current width.
    m_initialised = true;
    if (m_helpPanel)
        ApplyHelpState();
    OnInitDialog();
    // Both calls follow OnInitDialog to include the direct children it adds and to respect
    // accessible names it sets.
    SetReadingOrder(this);
    NameFieldsByTheirLabels(this);
}

void TemplateDialog::ApplyHelpState()
{
    // Collapsed, the panel shrinks to 20 px and the dialog by the difference; the panel
    // keeps its distance from the dialog's right edge.
    const bool shown = g_helpShown;
    m_helpPanel->SetCollapsed(!shown);
    const int panelWidth = shown ? m_helpPanelDesigned.width() : 20;
    // For a dialog 600 wide with a panel at 440, 150 wide, the right margin is 10. Collapsed, the
    // dialog becomes 470 wide and the panel starts at 470 - 10 - 20 = 440, so its left edge stays
    // put.
    const int dialogWidth = shown ? m_dialogWidth : m_dialogWidth - (m_helpPanelDesigned.width() - 20);
    const int rightMargin = m_dialogWidth - (m_helpPanelDesigned.right() + 1);
    QRect r = m_helpPanelDesigned;
    r.setLeft(dialogWidth - rightMargin - panelWidth);
    // setLeft keeps the right edge and thereby changes the width, so the width has to be set after
    // it.
    r.setWidth(panelWidth);
    m_helpPanel->setGeometry(r);
    if (m_asChild)
        resize(dialogWidth, height());
    else
        setFixedSize(dialogWidth, height());
    update();
}

void TemplateDialog::ToggleHelp()
{
    g_helpShown = !g_helpShown;
    if (g_helpShownKeeper)
        g_helpShownKeeper(g_helpShown);
    ApplyHelpState();
}

std::string TemplateDialog::HelpTextFor(int id)
{
    return LoadText(id);
}

bool TemplateDialog::OnCommand(int id, unsigned code, QWidget*)
{
    if (code != BN_CLICKED)
        return false;
    // Without a help panel this id is left unhandled like any other.
    if (id == kHelpPanel && m_helpPanel) {
        ToggleHelp();
        return true;
    }
    if (id == 1) {
        OnOK();
        return true;
    }
    if (id == 2) {
        OnCancel();
        return true;
    }
    return false;
}

bool TemplateDialog::OnMessage(unsigned message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (message == WM_COMMAND) {
        // The low word of wParam is the control's id, the high word the notification code, and
        // lParam the control. A wParam of 1 is thus id 1 with code 0, BN_CLICKED, and leads to
        // OnOK.
        const bool handled = OnCommand(static_cast<int>(LoWord(wParam)), HiWord(wParam),
                                       reinterpret_cast<QWidget*>(lParam));
        result = handled ? 1 : 0;
        return handled;
    }
    if (message == kMsgParentBackground && lParam) {
        const auto* request = reinterpret_cast<const ParentBackgroundRequest*>(lParam);
        QPainter& painter = *request->painter;
        painter.save();
        // The painter's origin is the control's; move it to the dialog's.
        painter.translate(-request->rect.topLeft());
        // Set after the translation, since the rectangle is in dialog coordinates. For a control
        // at (30, 40) the dialog's pixel (30, 40) now falls on the control's (0, 0), so the
        // background continues seamlessly.
        painter.setClipRect(request->rect, Qt::IntersectClip);
        DrawSurface surface(painter);
        PaintBackground(surface, request->rect);
        painter.restore();
        result = 1;
        return true;
    }
    return false;
}

void TemplateDialog::PaintBackground(DrawSurface& surface, const QRect& clip)
{
    // Areas and gradient are laid out over the whole client area and only clipped to the requested
    // part, so partial repaints and control backgrounds match their surroundings.
    const QRect client = rect();
    QPainter& painter = surface.Painter();
    painter.save();
    painter.setClipRect(clip, Qt::IntersectClip);
    // A panel takes precedence: with both markers in the template the bottom area is not painted.
    if (!m_panel.isEmpty()) {
        // noWidening also turns the gradient off and leaves a plain frame.
        if (frameGradient && !noWidening)
            surface.Gradient(client, frameBackground, QColor(255, 255, 255));
        else
            surface.FillRect(client, frameBackground);
        // The panel lies inside its marker, so that controls at the marker's edge keep
        // the frame colours they were converted with.
        surface.RoundRect(PanelDrawRect(), kPanelCorner, panelBorder, panelBackground);
    } else if (m_bottomTop >= 0) {
        // The bottom area reaches from the marker's top to the dialog's bottom.
        const QRect bottom(0, m_bottomTop, client.width(), client.height() - m_bottomTop);
        surface.FillRect(client, panelBackground);
        surface.FillRect(bottom, QColor(240, 240, 240));
        surface.Line(0, m_bottomTop, client.width(), m_bottomTop, QColor(223, 223, 223));
    } else {
        surface.FillRect(client, panelBackground);
    }
    painter.restore();
}

void TemplateDialog::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    DrawSurface surface(painter);
    PaintBackground(surface, event->rect());
}

void TemplateDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The gradient and the bottom area depend on the dialog's size, so all of it is repainted.
    update();
}

bool TemplateDialog::eventFilter(QObject* watched, QEvent* event)
{
    auto* w = qobject_cast<QWidget*>(watched);
    if (w && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // A focused single-line entry field gets the focus colour.
        if (auto* line = qobject_cast<QLineEdit*>(w); line && Palette().editFocus != QColor(255, 255, 255)) {
            // Losing the focus sets the application's base colour, not the one the field had
            // before. With a white focus colour the palette is not touched at all.
            QPalette p = line->palette();
            p.setColor(QPalette::Base, event->type() == QEvent::FocusIn ? Palette().editFocus
                                                                       : QApplication::palette().color(QPalette::Base));
            line->setPalette(p);
        }
        // Fields 1000 to 1999 explain themselves in the help panel.
        const int id = ControlId(w);
        if (event->type() == QEvent::FocusIn && m_helpPanel && !m_helpTextFixed && id >= 1000 && id <= 1999) {
            const std::string text = HelpTextFor(id);
            // A field without a help text leaves the previous one standing, as does losing the
            // focus.
            if (!text.empty())
                SetWindowText(m_helpPanel, text);
        }
    }
    // The filter only observes; the focus event still goes on to the field.
    return QDialog::eventFilter(watched, event);
}
