/*
 * Prepares a page's controls, scales them with the page and paints the header band behind them.
 * OnInitDialog recolours the texts on the band, hides the marker control and records each
 * rectangle up to a limit; later resize events place the controls from that record. The marker's
 * geometry ties the steps together, as it decides which texts are recoloured and how far down the
 * band is painted.
 */
#include "shell/MainPage.h"

#include "platform/gui/DialogTemplate.h"
#include "platform/gui/StandardControls.h"
#include "toolkit/Label.h"
#include "toolkit/MarkupLabel.h"
#include "toolkit/Palette.h"
#include "toolkit/ParentBackground.h"

#include <QComboBox>
#include <QLabel>
#include <QResizeEvent>

MainPage::MainPage(int templateId, int menuId, std::vector<int> toolbar, QWidget* parent)
    : TemplateDialog(templateId, parent), headerColour(Palette().headerColour), tabColour(Palette().tabBackground),
      m_menuId(menuId), m_toolbar(std::move(toolbar))
{
}

std::optional<bool> MainPage::CommandEnabled(int) const
{
    return std::nullopt;
}

void MainPage::OnInitDialog()
{
    // Texts standing on the header band are drawn on the band's colour.
    const QWidget* marker = Item(kHeaderMarker);
    if (marker) {
        // QRect::bottom() is the last row inside the rectangle: for a marker at top 0 with height
        // 40 it is 39, so a text starting at row 38 is recoloured and one starting at row 39 is
        // not.
        const int bandBottom = marker->geometry().bottom();
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (child == marker || child->geometry().top() >= bandBottom)
                continue;
            if (auto* text = dynamic_cast<MarkupLabel*>(child)) {
                text->background = kTransparent;
                text->textColour = Palette().headerText;
            } else if (auto* label = dynamic_cast<Label*>(child)) {
                label->background = kTransparent;
                label->textColour = Palette().headerText;
            }
        }
        // A hidden widget keeps its geometry, so PaintBackground can still take the band's height
        // from it.
        Item(kHeaderMarker)->hide();
    }
    RecordLayout();
}

// The record holds plain pointers, so a page that removes a recorded control must record again
// before the next resize. Controls beyond kMaxLayoutControls are not recorded and do not scale.
void MainPage::RecordLayout()
{
    m_layoutSize = size();
    m_layout.clear();
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (m_layout.size() >= kMaxLayoutControls)
            break;
        const uint32_t style = ControlStyle(child);
        const bool picture = qobject_cast<QLabel*>(child) && (style & Style::SS_TYPEMASK) == Style::SS_BITMAP;
        m_layout.push_back({child, child->geometry(), qobject_cast<QComboBox*>(child) != nullptr, picture});
    }
}

void MainPage::ApplyLayout()
{
    // Before the first RecordLayout the recorded size is empty, so early resize events move
    // nothing.
    if (m_layoutSize.isEmpty() || width() <= 0 || height() <= 0)
        return;
    const double fx = static_cast<double>(width()) / m_layoutSize.width();
    const double fy = static_cast<double>(height()) / m_layoutSize.height();
    // Scaling starts from the recorded rectangles, not the current ones, so rounding does not add
    // up over many resizes. Recorded at width 800 and shown at 1200, fx is 1.5: a control at left
    // 10 with width 101 goes to 15 with width 151. Combo boxes keep their height and pictures
    // their whole size; only their positions scale fully.
    for (const LayoutEntry& e : m_layout) {
        const int w = e.picture ? e.rect.width() : static_cast<int>(e.rect.width() * fx);
        const int h = e.combo || e.picture ? e.rect.height() : static_cast<int>(e.rect.height() * fy);
        e.control->setGeometry(static_cast<int>(e.rect.left() * fx), static_cast<int>(e.rect.top() * fy), w, h);
    }
}

void MainPage::resizeEvent(QResizeEvent* event)
{
    TemplateDialog::resizeEvent(event);
    ApplyLayout();
}

void MainPage::PaintBackground(DrawSurface& surface, const QRect& clip)
{
    TemplateDialog::PaintBackground(surface, clip);
    // The header band reaches down to the bottom of the header marker, or of the tab row.
    const QWidget* marker = Item(kHeaderMarker);
    const QWidget* band = marker ? marker : Item(kTabRow);
    if (!band)
        return;
    // One past the last row gives the height of the band: with bottom() at 39 the fill covers rows
    // 0 to 39 and the rule is drawn at 40.
    const int bottom = band->geometry().bottom() + 1;
    QPainter& painter = surface.Painter();
    painter.save();
    painter.setClipRect(clip, Qt::IntersectClip);
    surface.FillRect(QRect(0, 0, width(), bottom), headerColour);
    if (marker)
        surface.Line(0, bottom, width(), bottom, Palette().ruleColour);
    painter.restore();
}
