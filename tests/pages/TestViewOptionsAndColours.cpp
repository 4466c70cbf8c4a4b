/*
 * Tests how film columns, view options and colour sets get from the settings to the screen and
 * back. Plain tests cover the functions that repair stored column orders and widths. The others
 * open the dialogs, on their own or through the window's commands, and then compare the rebuilt
 * page, the stored settings and even pixels of the window. Commands that open a modal dialog
 * block, so a helper plays the user from a timer. Palette, language, settings and lists are shared
 * by the whole process, and the fixture resets them around each test.
 */
#include "catalogue/CatalogueStart.h"
#include "catalogue/Film.h"
#include "catalogue/FilmFilter.h"
#include "catalogue/FilmTexts.h"
#include "catalogue/Folders.h"
#include "catalogue/MasterDataList.h"
#include "catalogue/PersonList.h"
#include "catalogue/Settings.h"
#include "pages/FilmPage.h"
#include "pages/RegisterPages.h"
#include "pages/ViewOptionsDialog.h"
#include "platform/gui/StandardControls.h"
#include "platform/Messages.h"
#include "shell/ColourDialog.h"
#include "shell/ColourSets.h"
#include "shell/Commands.h"
#include "shell/MainWindow.h"
#include "shell/SidePanel.h"
#include "shell/StartupQuestions.h"
#include "shell/ViewState.h"
#include "store/BlockStore.h"
#include "support/TempFolder.h"
#include "texts/Language.h"
#include "texts/Texts.h"
#include "toolkit/CardView.h"
#include "toolkit/CoverList.h"
#include "toolkit/LabelledImage.h"
#include "toolkit/MarkupList.h"
#include "toolkit/MessageBoxDialog.h"
#include "toolkit/Palette.h"

#include <functional>
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <string>
#include <vector>

namespace {

// Saves a picture if FLIMO_SCREENSHOTS names a folder and is otherwise without effect, so tests
// can call it freely.
void Screenshot(QWidget* w, const QString& name)
{
    const QByteArray folder = qgetenv("FLIMO_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(QString::fromLocal8Bit(folder));
    w->grab().save(QString::fromLocal8Bit(folder) + "/" + name + ".png");
}

// Runs call and, once the modal dialog of type D it opens is up, act on that dialog;
// act ends the dialog, or the dialog is cancelled when act leaves it open.
template <class D> void WithModal(const std::function<void(D&)>& act, const std::function<void()>& call)
{
    bool seen = false;
    // Set before call, because call does not return until the dialog has closed; the timer fires
    // in the dialog's own event loop. The references it captures are valid then, as this function
    // is still waiting in call.
    QTimer::singleShot(0, [&] {
        // Null when no modal window is up or when it is of another type; seen then stays false and
        // the test fails below.
        auto* dialog = dynamic_cast<D*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seen = true;
        act(*dialog);
        // Without this a dialog left open by act would keep call from returning. Tests use it to
        // play a user who cancels.
        if (dialog->isVisible())
            dialog->EndDialog(IDCANCEL);
    });
    call();
    EXPECT_TRUE(seen) << "no dialog opened";
}

// Three films and the main window with the side panel, on a fresh store and settings.
class ViewAndColourTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folder is set before the store path is formed, and the store deleted before
        // PrepareCatalogue, so that the defaults are created afresh for each test.
        SetProgramFolder(folder.path());
        EnsureFolders();
        TheStore().SetPath(DataPath("flimo3.vdt"));
        TheStore().DeleteStoreFile();
        SetDateFormat(0);
        ASSERT_TRUE(PrepareCatalogue().defaultsCreated);
        TheGroupList().LoadGroups();
        ThePersonList().LoadPersons();
        AddFilm("1", "Apfel", 1999, 3);
        AddFilm("2", "Birne", 2004, 5);
        AddFilm("3", "Casablanca", 1942, 1);
        TheViewState() = ViewState();
        RegisterCataloguePages();
        // Message boxes are answered with OK at once, as nobody is there to close them.
        SetMessageBoxHook([](const std::string&, unsigned) -> std::optional<int> { return IDOK; });
        ApplyColourSet(0);
    }

    void TearDown() override
    {
        // The window is destroyed before the palette, lists and store it works with are reset.
        frame.reset();
        SetMessageBoxHook(nullptr);
        ApplyColourSet(0);
        // The screenshot test loads a language table and ends in French; later tests compare
        // German texts.
        SetCurrentLanguage(kGerman);
        TheLanguageTable().Clear();
        TheGroupList().Clear();
        ThePersonList().Clear();
        TheStore().DeleteStoreFile();
        SetProgramFolder("");
    }

    void AddFilm(const std::string& number, const std::string& title, int year, int rating)
    {
        Film film;
        film.number = number;
        film.title = title;
        film.year = year;
        film.rating = rating;
        film.runningTime = 100;
        EXPECT_TRUE(film.Insert(true));
    }

    // Builds the window on first use. The side panel is attached with the colour set stored at
    // that moment, so a test that wants another set must write the setting first, and reset frame
    // if a window already exists.
    MainWindow& Frame()
    {
        if (!frame) {
            frame = std::make_unique<MainWindow>();
            auto* panel = new SidePanel(frame.get());
            EXPECT_TRUE(panel->Attach(Settings().ColorSet()));
            frame->resize(1000, 640);
            frame->show();
        }
        return *frame;
    }

    // Returns null when the page shown is not a film page. The pointer holds until the page is
    // rebuilt, for instance after changed view options; ask ShownFilmPage for the new one then.
    FilmPage* Open(int page)
    {
        EXPECT_TRUE(Frame().ShowPage(page));
        QApplication::processEvents();
        return dynamic_cast<FilmPage*>(frame->Page());
    }

    FilmPage* ShownFilmPage() const { return dynamic_cast<FilmPage*>(frame->Page()); }
    SidePanel* ShownSidePanel() const { return dynamic_cast<SidePanel*>(frame->SidePanelWidget()); }

    // Finds a field by its kind, since its row depends on the column order and on the mode; -1 if
    // the dialog does not offer it.
    static int RowOfKind(const ViewOptionsDialog& dialog, int kind)
    {
        for (int row = 0; row < dialog.Fields()->ItemCount(); ++row)
            if (dialog.KindOfRow(row) == kind)
                return row;
        return -1;
    }

    static std::vector<int> RowKinds(const ViewOptionsDialog& dialog)
    {
        std::vector<int> kinds;
        for (int row = 0; row < dialog.Fields()->ItemCount(); ++row)
            kinds.push_back(dialog.KindOfRow(row));
        return kinds;
    }

    // A missing control fails the assertion and leaves this helper, but the calling test goes on.
    static void Click(QWidget* control)
    {
        ASSERT_NE(control, nullptr);
        QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
        QApplication::processEvents();
    }

    TempFolder folder;
    std::unique_ptr<MainWindow> frame;
};

// ---- column order and widths as read from the settings ----

TEST(FilmColumnConfiguration, OrderAndWidthsFromStoredValues)
{
    const std::vector<int> kindOrder = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    // Each case gives a stored order and the kinds expected in front; the full order must have all
    // 15 kinds.
    struct OrderCase
    {
        const char* name;
        std::vector<int> stored;
        std::vector<int> head; // the order's first kinds; the rest follow in kind order
    };
    const OrderCase orders[] = {
        {"nothing stored", {}, {}},
        {"partial", {7, 4}, {7, 4}},
        {"repeats and strangers dropped", {5, 5, -1, 15, 99, 1}, {5, 1}},
    };
    for (const OrderCase& c : orders) {
        SCOPED_TRACE(c.name);
        const std::vector<int> order = ListColumnOrder(c.stored);
        // Asserted first, since the checks below walk through the order and rely on its length.
        ASSERT_EQ(order.size(), 15u);
        EXPECT_TRUE(std::equal(c.head.begin(), c.head.end(), order.begin()));
        std::vector<int> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        // Sorted, the order must equal 0 to 14, so no kind is missing or doubled. In the third
        // case the second 5 and the values -1, 15 and 99 are dropped, leaving 5, 1, 0, 2, 3, 4, 6
        // and so on.
        EXPECT_EQ(sorted, kindOrder);
        EXPECT_TRUE(std::is_sorted(order.begin() + static_cast<long>(c.head.size()), order.end()));
    }
    // Shown columns follow the order; the title column is still forced in.
    EXPECT_EQ(OrderedListColumns(DefaultListFields(0), {7, 6, 5, 4}), (std::vector<int>{7, 6, 5, 4, 1}));
    std::vector<int> noTitle = DefaultListFields(0);
    // Kind 1 is the title column. With it switched off and the order 5, 4, 0, 1, 2, 3, 6, 7, the
    // result still has it, in its normal place between 4 and 6.
    noTitle[1] = 0;
    EXPECT_EQ(OrderedListColumns(noTitle, {5, 4}), (std::vector<int>{5, 4, 1, 6, 7}));

    // Widths: too small takes the default, too large the most; missing entries the defaults.
    const std::vector<int> widths = ListColumnWidths({0, -3, 1, 2, 500, 30});
    EXPECT_EQ(widths[0], 6);
    EXPECT_EQ(widths[1], 20);
    EXPECT_EQ(widths[2], 20);
    EXPECT_EQ(widths[3], kMinColumnWidth);
    EXPECT_EQ(widths[4], kMaxColumnWidth);
    EXPECT_EQ(widths[5], 30);
    EXPECT_EQ(widths[14], 20);
}

// ---- the view options dialog ----

TEST_F(ViewAndColourTest, ListModeOffersEveryFieldInColumnOrderWithWidths)
{
    // The options are changed in memory and handed to the dialog, so the test does not depend on
    // stored values.
    FilmViewOptions options = ReadFilmViewOptions(true);
    options.order = {7, 4};
    options.widths[7] = 33;
    ViewOptionsDialog dialog(true, options);
    ASSERT_TRUE(dialog.Create());
    ASSERT_NE(dialog.Fields(), nullptr);
    const std::vector<int> kinds = RowKinds(dialog);
    ASSERT_EQ(kinds.size(), 15u);
    EXPECT_EQ(kinds[0], 7);
    EXPECT_EQ(kinds[1], 4);
    for (int row = 0; row < 15; ++row) {
        const int kind = kinds[static_cast<size_t>(row)];
        // The field names are consecutive texts starting at 4208, so kind 7 is text 4215. Rows
        // follow the column order, which is why the kind and not the row selects the text and the
        // flag.
        EXPECT_EQ(dialog.Fields()->ItemText(row, 0), LoadText(4208 + kind));
        EXPECT_EQ(dialog.Fields()->Check(row), options.flags[static_cast<size_t>(kind)] != 0) << kind;
    }
    EXPECT_EQ(dialog.Fields()->ItemText(0, 1), "33");
    // No column count in list mode; the field list took the place of the drop-down and
    // the label its text.
    EXPECT_FALSE(dialog.Item(ViewOptionsDialog::kColumns)->isVisibleTo(&dialog));
    EXPECT_FALSE(dialog.Item(ViewOptionsDialog::kColumnsLabel)->isVisibleTo(&dialog));
    EXPECT_EQ(WindowText(dialog.Item(ViewOptionsDialog::kFieldsLabel)), "Spalten:");
    EXPECT_EQ(dialog.Item(ViewOptionsDialog::kFieldsLabel)->y(),
              dialog.Item(ViewOptionsDialog::kColumnsLabel)->y());
    EXPECT_TRUE(dialog.Item(ViewOptionsDialog::kUp)->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.WidthField()->text(), "33"); // the first row is selected
}

TEST_F(ViewAndColourTest, GalleryModeOffersFourteenFieldsAndTheColumnCount)
{
    Settings().WriteGalleryColumnCount(5);
    ViewOptionsDialog dialog(false, ReadFilmViewOptions(false));
    ASSERT_TRUE(dialog.Create());
    const std::vector<int> kinds = RowKinds(dialog);
    // Kind 1, the list's title column, is left out; on cards the title is kind 2.
    EXPECT_EQ(kinds, (std::vector<int>{0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
    QComboBox* box = dialog.ColumnsBox();
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->count(), 7);
    EXPECT_EQ(box->itemText(0).toStdString(), "2 Spalten");
    // The seven entries run from 2 to 8 columns, so entry n stands for n + 2. The item data holds
    // the column count times 256, plus 255: 8 * 256 + 255 = 2303 for the last one.
    EXPECT_EQ(box->itemData(6).toInt(), 8 * 256 + 255);
    EXPECT_EQ(box->currentText().toStdString(), "5 Spalten");
    for (int id : {ViewOptionsDialog::kUp, ViewOptionsDialog::kDown, ViewOptionsDialog::kWidth})
        EXPECT_FALSE(dialog.Item(id)->isVisibleTo(&dialog)) << id;
    // The title always heads a card: its row cannot be unchecked.
    const int title = RowOfKind(dialog, 2);
    dialog.Fields()->SetCheck(title, false);
    // The dialog sets the check mark again in response to the change, so pending events are run
    // before looking.
    QApplication::processEvents();
    EXPECT_TRUE(dialog.Fields()->Check(title));
}

TEST_F(ViewAndColourTest, SortOptionsAreOffByDefaultAndStoredInBothModes)
{
    for (bool listMode : {true, false}) {
        SCOPED_TRACE(listMode);
        // Both settings are reset for each mode: the first pass stores the alphabetical option,
        // and the two modes share it.
        Settings().WriteLocalString("SortOhneArtikel", "");
        Settings().WriteLocalString("SortAlphabet", "");
        EXPECT_FALSE(ReadFilmViewOptions(listMode).ignoreArticles);
        EXPECT_FALSE(ReadFilmViewOptions(listMode).alphabetical);
        ViewOptionsDialog dialog(listMode, ReadFilmViewOptions(listMode));
        ASSERT_TRUE(dialog.Create());
        auto* articles = qobject_cast<QAbstractButton*>(dialog.Item(ViewOptionsDialog::kIgnoreArticles));
        auto* alphabet = qobject_cast<QAbstractButton*>(dialog.Item(ViewOptionsDialog::kAlphabetical));
        ASSERT_TRUE(articles && alphabet);
        EXPECT_TRUE(articles->isVisibleTo(&dialog));
        EXPECT_FALSE(articles->isChecked());
        EXPECT_FALSE(alphabet->isChecked());
        alphabet->setChecked(true);
        // Stands for a click on OK: the low word is the control's id, the high word the
        // notification. The dialog is not run modally here, so its options can be read right
        // after.
        SendMessage(&dialog, WM_COMMAND, MakeWParam(IDOK, BN_CLICKED), 0);
        StoreFilmViewOptions(listMode, dialog.Options());
        // The functions that sorting asks must see the stored choice, and the option left alone
        // must stay off.
        EXPECT_FALSE(SortIgnoresArticles());
        EXPECT_TRUE(SortByAlphabet());
        // A second dialog built from the settings shows that the choice was stored and did not
        // just live in the first dialog.
        ViewOptionsDialog again(listMode, ReadFilmViewOptions(listMode));
        ASSERT_TRUE(again.Create());
        EXPECT_TRUE(qobject_cast<QAbstractButton*>(again.Item(ViewOptionsDialog::kAlphabetical))->isChecked());
    }
}

TEST_F(ViewAndColourTest, ListChangesReachTheFilmPageAndTheSettings)
{
    FilmPage* page = Open(kPageFilmList);
    ASSERT_EQ(page->ShownKinds(), (std::vector<int>{1, 4, 5, 6, 7}));
    EXPECT_TRUE(Frame().CommandEnabled(cmd::kViewOptions));
    WithModal<ViewOptionsDialog>(
        [&](ViewOptionsDialog& d) {
            // "Genre" off, "Nummer" on and moved to the front, "Jahrgang" 12 digits wide.
            d.Fields()->SetCheck(RowOfKind(d, 7), false);
            d.Fields()->SetCheck(RowOfKind(d, 0), true);
            d.Fields()->SelectOnly(RowOfKind(d, 4));
            d.WidthField()->setText("12");
            // Gives the typed width to the selected row, which is why the row for kind 4 is
            // selected first and the next selection comes after.
            d.TakeWidth();
            d.Fields()->SelectOnly(RowOfKind(d, 14));
            d.MoveSelected(+1); // at the end already: stays
            // Kind 14 goes from row 14 to row 13 and changes places with kind 13, which the stored
            // order shows below.
            d.MoveSelected(-1);
            EXPECT_EQ(RowOfKind(d, 14), 13);
            // Kind 1 is in row 1 and changes places with kind 0, so the order begins 1, 0 and the
            // title stays the first column.
            d.Fields()->SelectOnly(RowOfKind(d, 1));
            d.MoveSelected(-1);
            Click(d.Item(IDOK));
        },
        [&] { Frame().RunCommand(cmd::kViewOptions); });
    QApplication::processEvents(); // 32852 builds the page anew
    // The page was replaced, so the pointer from before the command must not be used any more.
    page = ShownFilmPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->ShownKinds(), (std::vector<int>{1, 0, 4, 5, 6}));
    // The average width of a digit in the list's font, in whole pixels. A column of n digits is n
    // * unit + 14 wide; with a unit of 7, 12 digits would give 98.
    const int unit =
        QFontMetrics(page->List()->ListFont().ToQFont(), page->List()).horizontalAdvance("0000") / 4;
    // The design width; the list stretches the columns in proportion to fill its width.
    EXPECT_EQ(page->List()->DesignWidth(2), 12 * unit + 14);
    EXPECT_EQ(page->List()->SortColumn(), 0); // still sorted by the title column
    QTest::qWait(50);                         // the new toolbar is laid out
    Screenshot(frame.get(), "film_page_after_view_options");

    // Round trip: what the page reads again is what the dialog stored.
    const FilmViewOptions stored = ReadFilmViewOptions(true);
    EXPECT_EQ(stored.order[0], 1);
    EXPECT_EQ(stored.order[1], 0);
    EXPECT_EQ(stored.order[14], 13);
    EXPECT_EQ(stored.widths[4], 12);
    EXPECT_EQ(stored.flags[7], 0);
    // The flags are stored by kind and not by column position: kinds 0, 1, 4, 5 and 6 are on,
    // whatever the order.
    EXPECT_EQ(Settings().GetLocalString("ListField0"), "1,1,0,0,1,1,1,0,0,0,0,0,0,0,0");

    // Cancel changes nothing and keeps the page.
    WithModal<ViewOptionsDialog>([](ViewOptionsDialog& d) { d.Fields()->SetCheck(0, false); },
                                 [&] { Frame().RunCommand(cmd::kViewOptions); });
    QApplication::processEvents();
    // The same page object means that the page was not rebuilt.
    EXPECT_EQ(ShownFilmPage(), page);
    EXPECT_EQ(Settings().GetLocalString("ListField0"), "1,1,0,0,1,1,1,0,0,0,0,0,0,0,0");
}

TEST_F(ViewAndColourTest, DraggedWidthsAreTheDialogsStartAndSurviveIt)
{
    FilmPage* page = Open(kPageFilmList);
    CoverList* list = page->List();
    const int unit = QFontMetrics(list->ListFont().ToQFont(), list).horizontalAdvance("0000") / 4;
    // Acts as a drag by the user: column 1 is kind 4 in the default order, and 30 digits wide by
    // the rule used for the list, so the dialog has to show 30. The flag beside it marks the
    // widths as changed by hand.
    list->SetColumnWidth(1, 30 * unit + 14); // "Jahrgang"
    list->SetUserResized(true);
    WithModal<ViewOptionsDialog>(
        [&](ViewOptionsDialog& d) {
            EXPECT_EQ(d.Fields()->ItemText(RowOfKind(d, 4), 1), "30");
            d.Fields()->SelectOnly(RowOfKind(d, 5));
            d.WidthField()->setText("9");
            d.TakeWidth();
            Click(d.Item(IDOK));
        },
        [&] { Frame().RunCommand(cmd::kViewOptions); });
    QApplication::processEvents();
    // Both sources must end up in the settings: 30 from the dragged column and 9 from the dialog.
    const FilmViewOptions stored = ReadFilmViewOptions(true);
    EXPECT_EQ(stored.widths[4], 30);
    EXPECT_EQ(stored.widths[5], 9); // not overwritten when the old page closed
}

TEST_F(ViewAndColourTest, GalleryChangesReachTheCards)
{
    FilmPage* page = Open(kPageGallery);
    EXPECT_EQ(page->Grid()->VisibleColumns(), 3);
    WithModal<ViewOptionsDialog>(
        [&](ViewOptionsDialog& d) {
            // Unchecks every row, but the title's check mark comes back by itself. That is why
            // kind 2 is still on in the stored flags at the end.
            for (int row = 0; row < d.Fields()->ItemCount(); ++row)
                d.Fields()->SetCheck(row, false);
            d.Fields()->SetCheck(RowOfKind(d, 4), true); // "Jahrgang"
            d.ColumnsBox()->setCurrentIndex(4);          // 6 columns
            Click(d.Item(IDOK));
        },
        [&] { Frame().RunCommand(cmd::kViewOptions); });
    QApplication::processEvents();
    page = ShownFilmPage();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->ListMode());
    EXPECT_EQ(page->Grid()->VisibleColumns(), 6);
    EXPECT_EQ(Settings().GalleryColumnCount(), 6);
    // The first line of a card is the title and the chosen fields follow; with the year alone
    // chosen, the third line is empty.
    const AdressCard& card = page->Grid()->Card(0);
    EXPECT_EQ(card.lines[0], "Apfel");
    EXPECT_EQ(card.lines[1], "1999");
    EXPECT_EQ(card.lines[2], "");
    EXPECT_EQ(Settings().GetLocalString("ListField1"), "0,0,1,0,1,0,0,0,0,0,0,0,0,0,0");
}

TEST_F(ViewAndColourTest, ViewOptionsFromAnotherPageUseTheLastMode)
{
    // No film page is open, so the command has to take the mode from the view state.
    TheViewState().filmListMode = false;
    Frame().ShowPage(kPageOptions);
    ASSERT_TRUE(Frame().CommandEnabled(cmd::kViewOptions));
    bool gallery = false;
    WithModal<ViewOptionsDialog>(
        [&](ViewOptionsDialog& d) {
            // The column count is offered in gallery mode alone, so its visibility tells which
            // mode the dialog opened in. It is noted here because the dialog is gone after the
            // command.
            gallery = d.ColumnsBox()->isVisibleTo(&d);
            d.ColumnsBox()->setCurrentIndex(0);
            Click(d.Item(IDOK));
        },
        [&] { Frame().RunCommand(cmd::kViewOptions); });
    QApplication::processEvents();
    EXPECT_TRUE(gallery);
    EXPECT_EQ(Settings().GalleryColumnCount(), 2);
    EXPECT_EQ(TheViewState().currentPage, kPageOptions); // the page stays
}

// ---- colour sets ----

// What a page in a colour set shows where: the header band, the side panel, the tabs.
struct SetColours
{
    QColor header, sidePanel, tab;
};
// Indexed by the set's number: 0 is Kinofarben, 1 Weiss and 2 Blau. Loops up to kColourSetCount
// read this table, so a new set needs a row here.
const SetColours kSetColours[] = {
    {{110, 110, 110}, {40, 40, 40}, {237, 233, 217}},
    {{255, 255, 255}, {255, 255, 255}, {237, 233, 217}},
    {{200, 222, 255}, {151, 174, 208}, {250, 250, 250}},
};

TEST_F(ViewAndColourTest, EachColourSetPaintsThePageAndTheSidePanel)
{
    for (int set = 0; set < kColourSetCount; ++set) {
        SCOPED_TRACE(set);
        ApplyColourSet(set);
        // The old window goes and the setting is written before Open, because the new side panel
        // takes its colours from the stored set.
        frame.reset();
        Settings().WriteColorSet(set);
        FilmPage* page = Open(kPageFilmList);
        ASSERT_NE(page, nullptr);
        const SetColours& want = kSetColours[set];
        EXPECT_EQ(Palette().headerColour, want.header);
        EXPECT_EQ(Palette().sidePanelBackground, want.sidePanel);
        const QImage shot = frame->grab().toImage();
        Screenshot(frame.get(), QString("film_page_colour_set%1").arg(set));
        // Header band: right of the heading, above the tab row.
        const QPoint band = page->mapTo(frame.get(), QPoint(page->width() - 20, 4));
        EXPECT_EQ(QColor(shot.pixel(band)), want.header);
        // Side panel: low in the panel, below the links.
        QWidget* panel = ShownSidePanel();
        ASSERT_NE(panel, nullptr);
        const QPoint side = panel->mapTo(frame.get(), QPoint(4, panel->height() - 4));
        EXPECT_EQ(QColor(shot.pixel(side)), want.sidePanel);
        // The toolbar and menus take the set's command pictures.
        EXPECT_EQ(CommandStrips().strip24.cacheKey(), Palette().commandStrip24.cacheKey());
        EXPECT_FALSE(CommandStrips().strip24.isNull());
    }
}

TEST_F(ViewAndColourTest, ColourDialogChoosesBySetLinkOrPicture)
{
    // What the user clicks and what the call must return; control 0 clicks nothing, so WithModal
    // cancels the dialog.
    struct Case
    {
        const char* name;
        int control; // clicked; 0: cancelled
        int chosen;
    };
    const Case cases[] = {
        {"link Weiss", ColourDialog::kLinks[1], 1},
        {"link Blau", ColourDialog::kLinks[2], 2},
        {"picture Kinofarben", ColourDialog::kPictures[0], 0},
        {"picture Blau", ColourDialog::kPictures[2], 2},
        {"cancelled", 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A value the dialog does not return, neither a set nor the -1 of a cancel, so a result
        // that was never assigned shows up.
        int chosen = -3;
        WithModal<ColourDialog>(
            [&](ColourDialog& d) {
                if (c.control)
                    Click(d.Item(c.control));
            },
            [&] { chosen = ChooseColourSet(nullptr, 1); });
        // Set 1 is the one in use, and choosing it again still returns 1; whether anything changes
        // is for the caller to decide.
        EXPECT_EQ(chosen, c.chosen);
    }
    // Each picture shows its set's header band; the set in use says so.
    ColourDialog dialog(1);
    // Created without running it modally, so that its controls can be looked at directly.
    ASSERT_TRUE(dialog.Create());
    for (int set = 0; set < kColourSetCount; ++set) {
        LabelledImage* picture = dialog.Picture(set);
        ASSERT_NE(picture, nullptr);
        const QImage& image = picture->Picture();
        ASSERT_FALSE(image.isNull());
        // The preview is a small picture of a page: near its top right corner is the header band,
        // near its bottom left corner the side panel.
        EXPECT_EQ(QColor(image.pixel(image.width() - 3, 2)), kSetColours[set].header) << set;
        EXPECT_EQ(QColor(image.pixel(3, image.height() - 3)), kSetColours[set].sidePanel) << set;
        EXPECT_EQ(WindowText(picture), set == 1 ? "aktuell" : "") << set;
    }
    // Sets are numbered from 0 to 2, so 3 is the first without a preview and gives a null picture.
    EXPECT_TRUE(ColourSetPreview(3, QSize(50, 50)).isNull());
}

TEST_F(ViewAndColourTest, ColourChoiceAppliesAtOnceAndOnlyWhenChanged)
{
    FilmPage* page = Open(kPageFilmList);
    // Runs the colour command as a user would, by clicking the given control or cancelling for 0,
    // and then lets the queued rebuild of the page happen.
    auto choose = [&](int control) {
        WithModal<ColourDialog>(
            [&](ColourDialog& d) {
                if (control)
                    Click(d.Item(control));
            },
            [&] { Frame().RunCommand(cmd::kColourChoice); });
        QApplication::processEvents(); // 53260 builds the page anew
    };
    ASSERT_TRUE(Frame().CommandEnabled(cmd::kColourChoice));
    // Another set: stored, applied, the page and the side panel rebuilt in its colours.
    choose(ColourDialog::kLinks[2]);
    EXPECT_EQ(Settings().ColorSet(), 2);
    // A choice made from the command also settles the question of the first start.
    EXPECT_EQ(Settings().AskColourSet(), 0);
    EXPECT_EQ(Palette().headerColour, kSetColours[2].header);
    EXPECT_NE(ShownFilmPage(), page);
    page = ShownFilmPage();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(ShownSidePanel(), nullptr);
    EXPECT_EQ(ShownSidePanel()->barBackground, kSetColours[2].sidePanel);
    const QImage shot = frame->grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(page->mapTo(frame.get(), QPoint(page->width() - 20, 4)))),
              kSetColours[2].header);
    // The same set again, or cancelling: nothing changes, the page stays.
    choose(ColourDialog::kPictures[2]);
    EXPECT_EQ(ShownFilmPage(), page);
    choose(0);
    EXPECT_EQ(ShownFilmPage(), page);
    EXPECT_EQ(Settings().ColorSet(), 2);
}

// The colour question of the first start is asked at the first start and not again.
TEST_F(ViewAndColourTest, FirstStartColourQuestionShownOnce)
{
    int shown = 0;
    // The hook is a static member, so it has to be put back at the end; the replacement refers to
    // a local variable of this test.
    const auto saved = MainWindow::colourDialog;
    MainWindow::colourDialog = [&](QWidget*) {
        ++shown;
        // The answer of a cancelled dialog. The question must not return at the next start even
        // when no set was chosen.
        return -1;
    };
    for (int start = 0; start < 3; ++start) {
        // A new window for each round plays a new program start, while the settings stay the same
        // throughout.
        MainWindow startFrame;
        startFrame.ShowPage(kPageFilmList);
        AskColourSetWhenPending(startFrame);
        QApplication::processEvents();
    }
    EXPECT_EQ(shown, 1);
    MainWindow::colourDialog = saved;
}

TEST_F(ViewAndColourTest, ColourSetOutOfRangeStartsWithTheDefaultSet)
{
    Settings().WriteLocalString("ColorSet", "7");
    // Set 2 is applied first so that the change to set 0 can be seen below.
    ApplyColourSet(2);
    EXPECT_FALSE(ApplyColourSet(7)); // changes nothing
    EXPECT_EQ(Palette().headerColour, kSetColours[2].header);
    // Since ApplyColourSet leaves the palette alone for 7, the header can become that of set 0
    // only if ColorSet already turns the stored 7 into 0.
    ApplyColourSet(Settings().ColorSet());
    EXPECT_EQ(Palette().headerColour, kSetColours[0].header);
    Open(kPageGallery); // the side panel and the page are built without trouble
    ASSERT_NE(ShownSidePanel(), nullptr);
    EXPECT_EQ(ShownSidePanel()->barBackground, kSetColours[0].sidePanel);
}

TEST_F(ViewAndColourTest, Screenshots)
{
    // The test makes pictures for looking at, so without a folder it is reported as skipped and
    // not as passed.
    if (qgetenv("FLIMO_SCREENSHOTS").isEmpty())
        GTEST_SKIP() << "FLIMO_SCREENSHOTS not set";
    // FLIMO_SOURCE_DIR must be a string literal for the two parts to join, so the build has to
    // define it with quotes.
    ASSERT_TRUE(TheLanguageTable().LoadFile(FLIMO_SOURCE_DIR "/resources/lang_flm3.ini", ""));
    for (int language : {int(kGerman), int(kFrench)}) {
        SetCurrentLanguage(language);
        const QString suffix = language == kFrench ? "fr" : "de";
        for (bool listMode : {true, false}) {
            // The dialogs are created inside the loop, after the language was set, so that their
            // texts come out in it.
            ViewOptionsDialog dialog(listMode, ReadFilmViewOptions(listMode));
            ASSERT_TRUE(dialog.Create());
            dialog.show();
            QApplication::processEvents();
            // Gives names such as view_options_list_fr, one for each mode and language.
            Screenshot(&dialog, QString("view_options_%1_%2").arg(listMode ? "list" : "gallery", suffix));
        }
        ColourDialog colours(0);
        ASSERT_TRUE(colours.Create());
        colours.show();
        QApplication::processEvents();
        Screenshot(&colours, "colour_dialog_" + suffix);
    }
}

} // namespace
