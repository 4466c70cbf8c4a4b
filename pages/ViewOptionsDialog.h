#pragma once

#include "toolkit/TemplateDialog.h"

#include <vector>

class MarkupList;
class QComboBox;
class QLineEdit;

// What the view options set for one mode of the film page: the shown-field flags (one per
// column kind), and for the list the column order and widths (digit widths per kind), for
// the gallery the number of card columns.
struct FilmViewOptions
{
    std::vector<int> flags;
    std::vector<int> order;  // list: every kind once, in column order
    std::vector<int> widths; // list: one per kind
    int columns = 3;         // gallery
    // Both modes: text columns sort without a leading article, by the language's alphabet.
    bool ignoreArticles = false;
    bool alphabetical = false;
};

// Workstation settings of the film page's order. "ListSort": the column kind the film list
// and the gallery are sorted by (-1: the title) and whether the order is reversed.
struct FilmSort
{
    int kind = -1;
    bool descending = false;
};
FilmSort ReadFilmSort();
void StoreFilmSort(const FilmSort& sort);
// "SortOhneArtikel" and "SortAlphabet" (0 or 1, default 0): text columns sort without a
// leading article, and by the interface language's alphabet instead of byte by byte.
bool SortIgnoresArticles();
bool SortByAlphabet();

// The settings of a mode ("ListField0"/"ListOrder0"/"ListWidth0" or "ListField1"/"Spalten").
FilmViewOptions ReadFilmViewOptions(bool listMode);
void StoreFilmViewOptions(bool listMode, const FilmViewOptions& options);

// "Ansicht anpassen": a check-box row per field; in list mode the rows stand in column
// order, can be moved up and down and carry their width; in gallery mode a drop-down
// gives the number of card columns (2 to 8) and the title field ("Titel & Regie") is not
// offered, since the title always heads the card.
class ViewOptionsDialog : public TemplateDialog
{
public:
    static constexpr int kTemplate = 177;
    static constexpr int kColumnsLabel = 1094;
    static constexpr int kColumns = 1130;
    static constexpr int kFieldsLabel = 1049;
    static constexpr int kFields = 1006;
    static constexpr int kUp = 1136;
    static constexpr int kDown = 1137;
    static constexpr int kWidth = 1138;
    static constexpr int kWidthLabel = 1139;
    static constexpr int kIgnoreArticles = 1141;
    static constexpr int kAlphabetical = 1142;
    static constexpr int kFirstColumnChoice = 2;
    static constexpr int kLastColumnChoice = 8;

    ViewOptionsDialog(bool listMode, FilmViewOptions options, QWidget* parent = nullptr);

    // What OK took over (the options passed in until then).
    const FilmViewOptions& Options() const { return m_options; }
    MarkupList* Fields() const { return m_fields; }
    QComboBox* ColumnsBox() const;
    QLineEdit* WidthField() const;
    // The kind of a row of the field list.
    int KindOfRow(int row) const;
    // Moves the selected row one up (-1) or down (+1), keeping it selected.
    void MoveSelected(int step);
    // Sets the selected row's width from the width field.
    void TakeWidth();

    bool OnMessage(unsigned message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

protected:
    void OnInitDialog() override;
    bool OnCommand(int id, unsigned code, QWidget* control) override;
    void OnOK() override;

private:
    void FillFields();
    void ShowSelectedWidth();
    std::string RowText(int kind) const;

    bool m_listMode;
    FilmViewOptions m_options;
    std::vector<int> m_widths; // as edited, per kind
    MarkupList* m_fields = nullptr;
};

// Shows the view options for the mode with its settings and stores them on OK; true then.
bool EditFilmViewOptions(QWidget* parent, bool listMode);
