/*
 * Reads and stores the sorting and the view options of the film list and the gallery, and lets the
 * user edit the options in a dialog. EditFilmViewOptions reads them, hands the dialog a copy and
 * stores the result only after OK, so cancelling changes nothing. While the dialog is open, the
 * check marks and the field order live in the list rows and the widths in m_widths; OnOK gathers
 * them into m_options. Each row carries its field's kind as item data, and flags and widths are
 * indexed by that kind, not by the row.
 */
#include "pages/ViewOptionsDialog.h"

#include "catalogue/FilmTexts.h"
#include "catalogue/Settings.h"
#include "catalogue/FilmFilter.h"
#include "platform/gui/StandardControls.h"
#include "platform/Messages.h"
#include "texts/Texts.h"
#include "toolkit/MarkupList.h"

#include <algorithm>
#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

namespace {

constexpr int kTextFieldHeader = 61231; // "Feld"
constexpr int kTextWidthHeader = 61232; // "Breite"
constexpr int kTextColumnChoice = 237;  // "%d Spalten"
constexpr int kTitleAndDirectors = 1;   // not offered for the cards
constexpr int kTitle = 2;               // always on a card

} // namespace

// The setting is a list of kind and direction: {3, 1} means kind 3, descending. A missing or
// negative kind keeps the default of FilmSort, and a missing direction means ascending.
FilmSort ReadFilmSort()
{
    const std::vector<int> stored = Settings().GetLocalList("ListSort");
    FilmSort sort;
    if (!stored.empty() && stored[0] >= 0)
        sort.kind = stored[0];
    sort.descending = stored.size() > 1 && stored[1] != 0;
    return sort;
}

void StoreFilmSort(const FilmSort& sort)
{
    Settings().WriteLocalList("ListSort", {sort.kind, sort.descending ? 1 : 0});
}

bool SortIgnoresArticles()
{
    return Settings().GetLocalInt("SortOhneArtikel", 0) != 0;
}

bool SortByAlphabet()
{
    return Settings().GetLocalInt("SortAlphabet", 0) != 0;
}

// Flags are kept separately for the list (mode 0) and the gallery (mode 1). Order and widths exist
// only for the list, so entry 0 is read for both modes.
FilmViewOptions ReadFilmViewOptions(bool listMode)
{
    Settings settings;
    FilmViewOptions options;
    const int mode = listMode ? 0 : 1;
    options.flags = settings.ListField(mode, DefaultListFields(mode));
    // A stored list may be shorter than the number of fields. The missing ones count as switched
    // off, and later code can index by any kind.
    options.flags.resize(kFilmColumnCount, 0);
    options.order = ListColumnOrder(settings.ListOrder(0));
    options.widths = ListColumnWidths(settings.ListWidth(0, DefaultListWidths()));
    options.columns = GalleryColumns(settings.GalleryColumnCount());
    options.ignoreArticles = SortIgnoresArticles();
    options.alphabetical = SortByAlphabet();
    return options;
}

// The gallery branch leaves the list's order and widths alone. The two sorting switches below are
// shared, so a change made for one view also applies to the other.
void StoreFilmViewOptions(bool listMode, const FilmViewOptions& options)
{
    Settings settings;
    if (listMode) {
        settings.WriteListField(0, options.flags);
        settings.WriteListOrder(0, options.order);
        settings.WriteListWidth(0, options.widths);
    } else {
        settings.WriteListField(1, options.flags);
        settings.WriteGalleryColumnCount(options.columns);
    }
    settings.WriteLocalInt("SortOhneArtikel", options.ignoreArticles ? 1 : 0);
    settings.WriteLocalInt("SortAlphabet", options.alphabetical ? 1 : 0);
}

ViewOptionsDialog::ViewOptionsDialog(bool listMode, FilmViewOptions options, QWidget* parent)
    : TemplateDialog(kTemplate, parent), m_listMode(listMode), m_options(std::move(options))
{
    // The options come from the caller, so their sizes are brought into line again before anything
    // is indexed by kind. m_widths is the working copy that typing changes; it reaches m_options
    // only in OnOK.
    m_options.flags.resize(kFilmColumnCount, 0);
    m_options.order = ListColumnOrder(m_options.order);
    m_options.widths = ListColumnWidths(m_options.widths);
    m_widths = m_options.widths;
}

QComboBox* ViewOptionsDialog::ColumnsBox() const
{
    return qobject_cast<QComboBox*>(Item(kColumns));
}

QLineEdit* ViewOptionsDialog::WidthField() const
{
    return qobject_cast<QLineEdit*>(Item(kWidth));
}

void ViewOptionsDialog::OnInitDialog()
{
    // Stays null if the template has no such list, which is why the methods below test m_fields
    // before using it.
    m_fields = dynamic_cast<MarkupList*>(Item(kFields));
    if (QComboBox* box = ColumnsBox()) {
        // The column number sits above the low byte of the item data, and OnOK gets it back by
        // dividing by 256: 3 columns are stored as 1023, and 1023 / 256 is 3 again.
        for (int n = kFirstColumnChoice; n <= kLastColumnChoice; ++n)
            box->addItem(QString::fromStdString(FormatText(kTextColumnChoice, n)), n * 256 + 255);
        box->setCurrentIndex(std::clamp(m_options.columns, kFirstColumnChoice, kLastColumnChoice) -
                             kFirstColumnChoice);
    }
    if (m_listMode) {
        // No card columns: the field list moves up into the drop-down's place, under the
        // drop-down's label.
        QWidget* columnsLabel = Item(kColumnsLabel);
        QWidget* fieldsLabel = Item(kFieldsLabel);
        if (columnsLabel && fieldsLabel) {
            // The distance between the two labels is both the shift and the gain in height. With
            // labels at 10 and 40, everything moves up by 30 and the list grows by 30, so its
            // lower edge stays where it was.
            const int dy = fieldsLabel->y() - columnsLabel->y();
            SetWindowText(fieldsLabel, WindowText(columnsLabel));
            for (int id : {kFieldsLabel, kFields, kUp, kDown, kWidthLabel, kWidth})
                if (QWidget* w = Item(id))
                    w->move(w->x(), w->y() - dy);
            if (m_fields)
                m_fields->resize(m_fields->width(), m_fields->height() + dy);
        }
        if (columnsLabel)
            columnsLabel->hide();
        if (QWidget* box = Item(kColumns))
            box->hide();
    } else {
        // Neither order nor widths for the cards: the field list takes the buttons' room.
        if (QWidget* up = Item(kUp); up && m_fields)
            m_fields->resize(up->geometry().right() - m_fields->x(), m_fields->height());
        for (int id : {kUp, kDown, kWidthLabel, kWidth})
            if (QWidget* w = Item(id))
                w->hide();
    }
    if (QLineEdit* width = WidthField()) {
        width->setMaxLength(3);
        // textEdited reports the user's typing but not setText, so showing the width of a newly
        // selected row does not count as input.
        QObject::connect(width, &QLineEdit::textEdited, this, [this] { TakeWidth(); });
    }
    for (auto [id, on] : {std::pair{kIgnoreArticles, m_options.ignoreArticles}, std::pair{kAlphabetical, m_options.alphabetical}})
        if (auto* box = qobject_cast<QAbstractButton*>(Item(id)))
            box->setChecked(on);
    FillFields();
}

std::string ViewOptionsDialog::RowText(int kind) const
{
    return LoadText(FilmColumnOf(kind).headerText);
}

// Rebuilds columns and rows from m_options and m_widths. The list view shows the fields in their
// stored order, the gallery in the order of their kinds without the one not offered there.
void ViewOptionsDialog::FillFields()
{
    if (!m_fields)
        return;
    m_fields->SetColumnCount(0);
    m_fields->InsertColumn(0, LoadText(kTextFieldHeader));
    if (m_listMode) {
        m_fields->InsertColumn(1, LoadText(kTextWidthHeader), kColumnRight);
        m_fields->SetDesignWidths({150, 60}, 0);
    } else {
        m_fields->SetDesignWidths({200}, 0);
    }
    m_fields->SetCheckBoxes(true);
    m_fields->DeleteAllItems();
    std::vector<int> kinds;
    if (m_listMode) {
        kinds = m_options.order;
    } else {
        for (int kind = 0; kind < kFilmColumnCount; ++kind)
            if (kind != kTitleAndDirectors)
                kinds.push_back(kind);
    }
    for (int kind : kinds) {
        // The kind travels with the row as item data, because after a move the row number no
        // longer tells which field it is.
        const int row = m_fields->AddItem(RowText(kind), static_cast<uint32_t>(kind));
        if (m_listMode)
            m_fields->SetItemText(row, 1, std::to_string(m_widths[static_cast<size_t>(kind)]));
        // On a card the title is checked even if its stored flag is 0.
        m_fields->SetCheck(row, m_options.flags[static_cast<size_t>(kind)] != 0 ||
                                    (!m_listMode && kind == kTitle));
    }
    m_fields->FitColumns();
    // The selected row is the one the buttons and the width field work on.
    if (m_listMode && m_fields->ItemCount() > 0)
        m_fields->SelectOnly(0);
    ShowSelectedWidth();
}

// Gives -1 for a missing list and for any row outside it, so callers can pass the result of
// FirstSelected without testing it first.
int ViewOptionsDialog::KindOfRow(int row) const
{
    return m_fields && row >= 0 && row < m_fields->ItemCount() ? static_cast<int>(m_fields->ItemData(row))
                                                               : -1;
}

void ViewOptionsDialog::ShowSelectedWidth()
{
    QLineEdit* width = WidthField();
    if (!m_listMode || !width || !m_fields)
        return;
    const int kind = KindOfRow(m_fields->FirstSelected());
    // Without a selected row there is no width to edit, so the field is emptied and locked.
    width->setEnabled(kind >= 0);
    width->setText(kind >= 0 ? QString::number(m_widths[static_cast<size_t>(kind)]) : QString());
}

// Runs on each edit and writes to the working copy and the row's second column, so the list
// follows the typing.
void ViewOptionsDialog::TakeWidth()
{
    QLineEdit* width = WidthField();
    if (!width || !m_fields)
        return;
    const int row = m_fields->FirstSelected();
    const int kind = KindOfRow(row);
    bool ok = false;
    const int value = width->text().trimmed().toInt(&ok);
    // Too small a width is not taken while it is typed; the last good one stays.
    if (kind < 0 || !ok || value < kMinColumnWidth)
        return;
    // Too large a width is capped at once in the copy and in the list, while the text field keeps
    // what was typed, so the user's input is not rewritten under the cursor.
    m_widths[static_cast<size_t>(kind)] = std::min(value, kMaxColumnWidth);
    m_fields->SetItemText(row, 1, std::to_string(m_widths[static_cast<size_t>(kind)]));
}

// Moves the selected field by exchanging it with its neighbour; step is -1 for up and 1 for down.
void ViewOptionsDialog::MoveSelected(int step)
{
    if (!m_listMode || !m_fields)
        return;
    const int row = m_fields->FirstSelected();
    const int target = row + step;
    // The row needs its own test: with nothing selected it is -1, and a step of 1 would give
    // target 0, which looks valid. A move past either end is ignored.
    if (row < 0 || target < 0 || target >= m_fields->ItemCount())
        return;
    // Swap the two rows' contents: kind, texts and check.
    auto swapRows = [this](int a, int b) {
        // Data and checks of both rows are read before anything is written, since the first write
        // would lose the old value. m_widths needs no swap because it goes by kind.
        const uint32_t dataA = m_fields->ItemData(a), dataB = m_fields->ItemData(b);
        const bool checkA = m_fields->Check(a), checkB = m_fields->Check(b);
        for (int c = 0; c < m_fields->ColumnCount(); ++c) {
            const std::string textA = m_fields->ItemText(a, c);
            m_fields->SetItemText(a, c, m_fields->ItemText(b, c));
            m_fields->SetItemText(b, c, textA);
        }
        m_fields->SetItemData(a, dataB);
        m_fields->SetItemData(b, dataA);
        m_fields->SetCheck(a, checkB);
        m_fields->SetCheck(b, checkA);
    };
    swapRows(row, target);
    // The selection follows the moved field, so that repeated clicks carry the same one further.
    m_fields->SelectOnly(target);
    m_fields->EnsureVisible(target);
}

bool ViewOptionsDialog::OnCommand(int id, unsigned code, QWidget* control)
{
    if (code == BN_CLICKED && (id == kUp || id == kDown)) {
        MoveSelected(id == kUp ? -1 : 1);
        return true;
    }
    return TemplateDialog::OnCommand(id, code, control);
}

// For the messages handled here lParam holds the id of the list; those of other controls go to the
// base class.
bool ViewOptionsDialog::OnMessage(unsigned message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (static_cast<int>(lParam) == kFields && m_fields) {
        if (message == kMsgListSelection) {
            ShowSelectedWidth();
            return true;
        }
        // Undoes an unchecked title in the gallery. Only an unchecked row is set, so a message
        // caused by SetCheck itself finds nothing left to do.
        if (message == kMsgListItemState && !m_listMode) {
            // The title always heads a card: its row stays checked.
            for (int row = 0; row < m_fields->ItemCount(); ++row)
                if (KindOfRow(row) == kTitle && !m_fields->Check(row))
                    m_fields->SetCheck(row, true);
            return true;
        }
    }
    return TemplateDialog::OnMessage(message, wParam, lParam, result);
}

void ViewOptionsDialog::OnOK()
{
    if (m_fields) {
        // The flags start from zero and are set again from the checked rows. A field without a
        // row, like the one not offered in the gallery, therefore ends up switched off.
        std::fill(m_options.flags.begin(), m_options.flags.end(), 0);
        std::vector<int> order;
        for (int row = 0; row < m_fields->ItemCount(); ++row) {
            const int kind = KindOfRow(row);
            if (kind < 0 || kind >= kFilmColumnCount)
                continue;
            if (m_fields->Check(row) || (!m_listMode && kind == kTitle))
                m_options.flags[static_cast<size_t>(kind)] = 1;
            order.push_back(kind);
        }
        // The rows from top to bottom are the new column order. In the gallery they merely follow
        // the kinds, so order and widths stay as they were read.
        if (m_listMode) {
            m_options.order = ListColumnOrder(order);
            m_options.widths = m_widths;
        }
    }
    if (!m_listMode) {
        // An index of -1 means that nothing is chosen and there is no item data; the old column
        // number is then kept.
        if (QComboBox* box = ColumnsBox(); box && box->currentIndex() >= 0)
            m_options.columns = box->currentData().toInt() / 256;
    }
    if (auto* box = qobject_cast<QAbstractButton*>(Item(kIgnoreArticles)))
        m_options.ignoreArticles = box->isChecked();
    if (auto* box = qobject_cast<QAbstractButton*>(Item(kAlphabetical)))
        m_options.alphabetical = box->isChecked();
    // Comes last, because the caller fetches the options as soon as the modal loop has ended with
    // IDOK.
    EndDialog(IDOK);
}

bool EditFilmViewOptions(QWidget* parent, bool listMode)
{
    ViewOptionsDialog dialog(listMode, ReadFilmViewOptions(listMode), parent);
    if (dialog.DoModal() != IDOK)
        return false;
    StoreFilmViewOptions(listMode, dialog.Options());
    return true;
}
