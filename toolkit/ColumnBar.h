#pragma once

#include "platform/gui/DrawSurface.h"
#include "platform/gui/WindowMessage.h"

#include <memory>
#include <optional>
#include <QPointer>
#include <QWidget>
#include <string>
#include <vector>

class QHeaderView;

// What a column bar reads from the list it stands under. A list that implements it
// calls ColumnBar::ColumnsChanged whenever widths, alignments or its horizontal
// scroll position change.
class ColumnSource
{
public:
    virtual ~ColumnSource() = default;
    virtual int ColumnCount() const = 0;
    virtual int ColumnWidth(int column) const = 0;
    // DT::LEFT, DT::CENTER or DT::RIGHT.
    virtual unsigned ColumnAlignment(int column) const = 0;
    // How far the list's content is scrolled to the right, in pixels.
    virtual int HorizontalScroll() const = 0;
};

// A bar under a list that shows one markup text per column of the list, each inside
// its column's current position and aligned like the column. Prefixes: "<big>" 10
// point, "<h1>" 11 point, "<b>" bold, "<red>", "<green>".
class ColumnBar : public MessageWindow<QWidget>
{
public:
    explicit ColumnBar(QWidget* parent = nullptr);
    ~ColumnBar() override;

    // Pairs the bar with a list and places it directly under it (same left and width, its
    // own height). A list widget that is a ColumnSource is read through that; a tree view
    // (the desktop's list view) through its header, whose changes the bar follows itself.
    void PairWith(QWidget* list);
    // Pairs with a source only, without placing the bar.
    void SetSource(ColumnSource* source);
    QWidget* PairedList() const { return m_list; }

    // The paired list's columns changed: read them again and repaint.
    void ColumnsChanged();

    void SetColumnText(int column, const std::string& text);
    std::string ColumnText(int column) const;
    // A column's own background and text colour; nullopt: the bar's.
    void SetColumnColours(int column, std::optional<QColor> background, std::optional<QColor> text);

    // Where column i lies now, in client coordinates (empty without a source).
    QRect ColumnRect(int column) const;

    QColor background;
    QColor textColour;
    bool converted = false;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    struct Column
    {
        std::string text;
        std::optional<QColor> background, textColour;
    };

    ColumnSource* Source() const;

    std::vector<Column> m_columns;
    QPointer<QWidget> m_list;
    ColumnSource* m_source = nullptr;
    bool m_sourceIsList = false;
    std::unique_ptr<ColumnSource> m_ownSource; // the header reader for tree views
    std::vector<QMetaObject::Connection> m_connections;
};
