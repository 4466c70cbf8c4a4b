/*
 * Paints a bar of short markup texts, one per column of a list, each at its column's present
 * place. Widths, alignments and scroll come through a ColumnSource: the list itself, a source
 * handed in, or a reader around a tree view's header. No position is cached; a change only asks
 * for a repaint, and painting reads the source again. Texts and colours are kept apart from the
 * source, so they survive pairing with another list.
 */
#include "toolkit/ColumnBar.h"

#include "toolkit/Markup.h"
#include "toolkit/Palette.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTreeView>

namespace {

// Reads the columns of a tree view from its header.
class HeaderColumnSource : public ColumnSource
{
public:
    explicit HeaderColumnSource(QHeaderView* header) : m_header(header) {}

    int ColumnCount() const override { return m_header ? m_header->count() : 0; }
    int ColumnWidth(int column) const override
    {
        // A hidden section counts as zero wide, so later columns close up and its own rectangle
        // comes out empty, which painting skips.
        return m_header && !m_header->isSectionHidden(column) ? m_header->sectionSize(column) : 0;
    }
    unsigned ColumnAlignment(int column) const override
    {
        if (!m_header || !m_header->model())
            return DT::LEFT;
        // A model may hold the alignment as a flag set, a single flag or a plain number, and each
        // needs its own way out of the variant. No value at all reads as 0, which ends as left.
        const QVariant v = m_header->model()->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole);
        Qt::Alignment align;
        if (v.metaType() == QMetaType::fromType<Qt::Alignment>())
            align = v.value<Qt::Alignment>();
        else if (v.metaType() == QMetaType::fromType<Qt::AlignmentFlag>())
            align = v.value<Qt::AlignmentFlag>();
        else
            align = Qt::Alignment(v.toInt());
        return (align & Qt::AlignRight) ? DT::RIGHT : (align & Qt::AlignHCenter) ? DT::CENTER : DT::LEFT;
    }
    int HorizontalScroll() const override { return m_header ? m_header->offset() : 0; }

private:
    // The tree view owns the header. If it goes first, this pointer turns null and the getters
    // answer no columns, zero width and left alignment.
    QPointer<QHeaderView> m_header;
};

QColor ToColour(const Rgb& c)
{
    return QColor(c.r, c.g, c.b);
}

} // namespace

ColumnBar::ColumnBar(QWidget* parent)
    : MessageWindow<QWidget>(parent), background(Palette().columnBackground), textColour(Palette().columnText)
{
}

ColumnBar::~ColumnBar() = default;

void ColumnBar::PairWith(QWidget* list)
{
    // The previous list's signals are cut first, or it would go on repainting the bar after the
    // bar has changed lists.
    for (const QMetaObject::Connection& c : m_connections)
        disconnect(c);
    m_connections.clear();
    m_list = list;
    m_source = nullptr;
    m_sourceIsList = false;
    m_ownSource.reset();
    if (!list)
        return;
    // Geometry is relative to the parent, so the list's numbers fit only when both share one. A
    // list at y 40 that is 200 high puts the bar at y 240.
    if (list->parentWidget() == parentWidget())
        setGeometry(list->x(), list->y() + list->height(), list->width(), height());
    // Tested before the tree view case, so a tree view that is a ColumnSource itself is read
    // through its own methods.
    if (auto* source = dynamic_cast<ColumnSource*>(list)) {
        m_source = source;
        m_sourceIsList = true;
    } else if (auto* tree = qobject_cast<QTreeView*>(list)) {
        QHeaderView* header = tree->header();
        m_ownSource = std::make_unique<HeaderColumnSource>(header);
        m_source = m_ownSource.get();
        const auto changed = [this] { ColumnsChanged(); };
        m_connections.push_back(connect(header, &QHeaderView::sectionResized, this, changed));
        m_connections.push_back(connect(header, &QHeaderView::sectionCountChanged, this, changed));
        m_connections.push_back(connect(header, &QHeaderView::geometriesChanged, this, changed));
        m_connections.push_back(
            connect(header->model(), &QAbstractItemModel::headerDataChanged, this, changed));
    }
    if (auto* area = qobject_cast<QAbstractScrollArea*>(list))
        m_connections.push_back(connect(area->horizontalScrollBar(), &QScrollBar::valueChanged, this,
                                        [this] { ColumnsChanged(); }));
    update();
}

void ColumnBar::SetSource(ColumnSource* source)
{
    m_list = nullptr;
    m_ownSource.reset();
    m_source = source;
    m_sourceIsList = false;
    update();
}

void ColumnBar::ColumnsChanged()
{
    update();
}

void ColumnBar::SetColumnText(int column, const std::string& text)
{
    if (column < 0)
        return;
    // Columns grow on demand, so texts can be set before any list is paired. Setting column 3 on
    // an empty bar makes four entries, three of them blank.
    if (static_cast<int>(m_columns.size()) <= column)
        m_columns.resize(column + 1);
    m_columns[column].text = text;
    update();
}

std::string ColumnBar::ColumnText(int column) const
{
    return column >= 0 && column < static_cast<int>(m_columns.size()) ? m_columns[column].text
                                                                      : std::string();
}

void ColumnBar::SetColumnColours(int column, std::optional<QColor> back, std::optional<QColor> text)
{
    if (column < 0)
        return;
    if (static_cast<int>(m_columns.size()) <= column)
        m_columns.resize(column + 1);
    m_columns[column].background = back;
    m_columns[column].textColour = text;
    update();
}

ColumnSource* ColumnBar::Source() const
{
    // A list that was its own source is gone with its window.
    return m_sourceIsList && m_list.isNull() ? nullptr : m_source;
}

QRect ColumnBar::ColumnRect(int column) const
{
    ColumnSource* source = Source();
    // Without a source the first text gets the whole bar and the others get no place.
    if (!source)
        return column == 0 ? rect() : QRect();
    if (column < 0 || column >= source->ColumnCount())
        return QRect();
    // Columns start where the list's viewport starts, inside its border.
    int x = 0;
    if (auto* area = qobject_cast<const QAbstractScrollArea*>(m_list.data()))
        x = area->viewport()->geometry().left();
    x -= source->HorizontalScroll();
    // With a viewport starting at 1, a scroll of 30 and widths of 100 and 80, column 1 starts at 1
    // - 30 + 100 = 71 and is 80 wide.
    for (int i = 0; i < column; ++i)
        x += source->ColumnWidth(i);
    return QRect(x, 0, source->ColumnWidth(column), height());
}

void ColumnBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawSurface s(painter);
    s.FillRect(rect(), background);
    for (int i = 0; i < static_cast<int>(m_columns.size()); ++i) {
        const Column& c = m_columns[i];
        const QRect r = ColumnRect(i);
        if (r.isEmpty())
            continue;
        if (c.background)
            s.FillRect(r, *c.background);
        const ColumnMarkup m = ReadColumnMarkup(c.text);
        // Sizes are tenths of a point. A heading wins over big and is not made bold, even when the
        // text asks for it.
        FontDesc font{std::string(), m.heading ? 110 : m.big ? 100 : 90, m.bold && !m.heading};
        s.SetFont(font);
        // A colour in the markup goes before the column's own, and that before the bar's.
        const QColor colour = m.colour ? ToColour(*m.colour) : c.textColour ? *c.textColour : textColour;
        ColumnSource* source = Source();
        const unsigned align = source && source->ColumnCount() > i ? source->ColumnAlignment(i) : DT::LEFT;
        s.DrawText(m.text, r.adjusted(3, 0, -3, 0),
                   align | DT::VCENTER | DT::SINGLELINE | DT::END_ELLIPSIS | DT::NOPREFIX, colour);
    }
}
