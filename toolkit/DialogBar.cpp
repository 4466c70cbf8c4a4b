/*
 * Builds a bar from a dialog template and paints the backdrop its controls stand on. CreateBar
 * hands the bar's colours to the conversion; OnInitDialog then turns marker controls into plain
 * rectangles and a tagged button into the group list, and starts the timer. PaintBar draws from
 * those rectangles both for the bar itself and for controls that ask for their parent's
 * background, so the two match.
 */
#include "toolkit/DialogBar.h"

#include "platform/gui/DrawSurface.h"
#include "platform/gui/StandardControls.h"
#include "toolkit/CollapsiblePanelList.h"
#include "toolkit/Palette.h"

#include <cctype>
#include <QMouseEvent>
#include <QPaintEvent>
#include <string>

namespace {

bool StartsWithGroupTag(const std::string& text)
{
    static const std::string tag = "<group>";
    if (text.size() < tag.size())
        return false;
    // Only the text is lowered, since the tag is lower-case already. The cast is needed because
    // tolower is undefined for negative char values.
    for (size_t i = 0; i < tag.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != tag[i])
            return false;
    return true;
}

} // namespace

DialogBar::DialogBar(int templateId, QWidget* parent)
    : TemplateDialog(templateId, parent), barBackground(Palette().frameBackground),
      barText(Palette().frameText), markerFill(Palette().panelBackground), markerBorder(Palette().panelBorder)
{
    // Only prepared here; the timer starts at the end of OnInitDialog, so OnBarTimer does not run
    // on a half-built bar.
    m_timer.setInterval(kTimerPeriod);
    connect(&m_timer, &QTimer::timeout, this, [this] { OnBarTimer(); });
}

// The colours and conversion switches have to be set before Create. A change to barBackground or
// barText afterwards does not reach these copies.
bool DialogBar::CreateBar(QWidget* frame)
{
    // The converter sees no panel: every control gets the bar's colours.
    panelBackground = frameBackground = barBackground;
    panelText = frameText = barText;
    frameGradient = false;
    convertLists = convertCombos = true;
    return Create(frame, true);
}

void DialogBar::OnInitDialog()
{
    // The base class's panel comes first if there is one; without it the second marker takes index
    // 0, so a position in the list does not identify a panel.
    if (!PanelRect().isEmpty())
        m_panels.push_back(PanelRect());
    if (QWidget* marker = Item(kSecondPanelMarker)) {
        m_panels.push_back(marker->geometry());
        marker->hide();
    }
    if (QWidget* marker = Item(kPositionMarker)) {
        m_markedPosition = marker->y();
        marker->hide();
    }

    // The first "<group>" button becomes the bar's group list.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!StartsWithGroupTag(WindowText(child)))
            continue;
        // The conversion may already have made a group list, which is then kept. Otherwise a new
        // one takes over the button's id, style, place, stacking and visibility before the button
        // is deleted.
        auto* groups = dynamic_cast<CollapsiblePanelList*>(child);
        if (!groups) {
            groups = new CollapsiblePanelList(this);
            SetControlId(groups, ControlId(child));
            SetControlStyle(groups, ControlStyle(child));
            groups->setGeometry(child->geometry());
            groups->stackUnder(child);
            // isHidden tells whether the button itself was hidden; isVisible would also be false
            // while the bar is not shown yet.
            groups->setVisible(!child->isHidden());
            // The loop walks a list of pointers made beforehand and ends below, so the deleted one
            // is not used again.
            delete child;
        }
        SetWindowText(groups, std::string());
        m_groups = groups;
        break;
    }
    m_timer.start();
}

void DialogBar::SetLogo(const QRect& rect, int command)
{
    // The rectangle is in the bar's coordinates. A command of 0 makes LogoCommand return the
    // default.
    m_logo = rect;
    m_logoCommand = command;
}

void DialogBar::PaintBar(QPainter& painter, const QRect& clip)
{
    painter.save();
    painter.setClipRect(clip, Qt::IntersectClip);
    DrawSurface s(painter);
    // The whole bar is drawn at each call, and the clip limits what reaches the screen.
    s.FillRect(rect(), barBackground);
    for (const QRect& panel : m_panels)
        s.RoundRect(panel, 10, markerBorder, markerFill);
    painter.restore();
}

void DialogBar::paintEvent(QPaintEvent* e)
{
    QPainter painter(this);
    PaintBar(painter, e->rect());
}

bool DialogBar::OnMessage(unsigned message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (message == kMsgParentBackground && lParam) {
        const auto* request = reinterpret_cast<const ParentBackgroundRequest*>(lParam);
        QPainter& painter = *request->painter;
        painter.save();
        // The painter's origin is the control's; move it to the bar's.
        painter.translate(-request->rect.topLeft());
        // For a control at (30, 50) the origin moves by (-30, -50), so the bar's point (30, 50)
        // falls on the control's corner. The request's rectangle is in bar coordinates and now
        // serves as the clip.
        PaintBar(painter, request->rect);
        painter.restore();
        result = 1;
        return true;
    }
    return TemplateDialog::OnMessage(message, wParam, lParam, result);
}

void DialogBar::mousePressEvent(QMouseEvent* e)
{
    // Until SetLogo is called the rectangle is empty and contains no point, so presses go to the
    // base class.
    if (e->button() == Qt::LeftButton && m_logo.contains(e->position().toPoint())) {
        // Posted, not sent: the command is handled after this mouse event has returned.
        PostMessage(mainWindow ? mainWindow : window(), WM_COMMAND,
                    MakeWParam(static_cast<unsigned>(LogoCommand()), 0));
        return;
    }
    TemplateDialog::mousePressEvent(e);
}
