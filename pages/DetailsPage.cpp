/*
 * Shows the film named by the view state's detailsFilm and runs the commands on it. Rebuild is the
 * centre: it fills m_film and m_loaded, and heading, cover, badges, report rows and step buttons
 * are derived from those two. OnCommand receives clicks on the controls as well as menu commands;
 * a change goes to the store first, and on success Rebuild reads the film back instead of the
 * widgets being patched. The controls come into being in OnInitDialog, so Rebuild must not run
 * before it. Dialog and menus are called through static std::function members that can be
 * exchanged at run time.
 */
#include "pages/DetailsPage.h"

#include "catalogue/CatalogueChanges.h"
#include "catalogue/FilmFilter.h"
#include "catalogue/FilmTexts.h"
#include "catalogue/Folders.h"
#include "catalogue/Settings.h"
#include "catalogue/ui/StoreWrite.h"
#include "editing/FilmEditing.h"
#include "editing/OnlineWorker.h"
#include "online/FilmReload.h"
#include "online/Takeover.h"
#include "output/CoverSheet.h"
#include "output/gui/PrintOutput.h"
#include "output/gui/ReportView.h"
#include "output/PageDocument.h"
#include "output/Report.h"
#include "pages/FilmPage.h"
#include "platform/gui/StandardControls.h"
#include "platform/MarkupText.h"
#include "platform/Messages.h"
#include "shell/Commands.h"
#include "shell/MainWindow.h"
#include "shell/Pages.h"
#include "shell/ViewState.h"
#include "texts/Language.h"
#include "texts/TextNumbers.h"
#include "texts/Texts.h"
#include "toolkit/LabelledImage.h"
#include "toolkit/MarkupLabel.h"
#include "toolkit/MessageBoxDialog.h"
#include "toolkit/Palette.h"
#include "toolkit/StripIcons.h"

#include <algorithm>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

// A false result means that nothing was stored, and Edit then leaves the page as it is. Edit also
// tests for an empty function before calling it.
std::function<bool(Film&, QWidget*, int)> DetailsPage::editFilm = [](Film& film, QWidget* parent, int tab) {
    return ::EditFilm(film, parent, tab);
};

namespace {

// The second button, Cancel, is the default, so a Return pressed by reflex neither deletes a film
// nor overwrites it with online data.
constexpr unsigned kOkCancelQuestion = MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2;
constexpr int kTextReloadQuestion = 205;
constexpr int kTextNotOnline = 206;
const QColor kBandColour(250, 250, 250);
// Positions in the icon strip that StarStrip cuts up. The rating filter of the film page uses the
// same two numbers.
constexpr int kStarFilled = 43;
constexpr int kStarEmpty = 42;

// Five stars side by side, as many filled as the rating.
QImage StarStrip(int rating, int size)
{
    // The palette's strip has precedence; picture 149 stands in when the palette has none.
    const StripIcons stars(Palette().smallIconStrip.isNull() ? LoadPicture(QStringLiteral("149"))
                                                             : Palette().smallIconStrip,
                           16);
    // A new QImage holds undefined pixels, so it must be filled before painting. For size 16 the
    // strip is 80 by 16 pixels.
    QImage strip(5 * size, size, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    QPainter painter(&strip);
    // Rating 3 fills the stars 0, 1 and 2 and leaves 3 and 4 empty; rating 0 fills none.
    for (int i = 0; i < 5; ++i) {
        const QImage star = stars.Icon(i < rating ? kStarFilled : kStarEmpty);
        if (!star.isNull())
            painter.drawImage(QRect(i * size, 0, size, size), star);
    }
    return strip;
}

std::string RatingText(int rating)
{
    return FormatCount(kTextStars, rating);
}

} // namespace

// Blocks until the menu closes. Rating 0 is a valid choice, so a dismissed menu has to answer -1
// instead.
std::function<int(QWidget*, const QPoint&, int)> DetailsPage::ratingMenu = [](QWidget* parent,
                                                                              const QPoint& at, int current) {
    QMenu menu(parent);
    for (int stars = 0; stars <= 5; ++stars) {
        QAction* action = menu.addAction(QIcon(QPixmap::fromImage(StarStrip(stars, 16))),
                                         QString::fromStdString(RatingText(stars)));
        // The number travels in the action's data, so the result does not depend on the entry's
        // text or position.
        action->setData(stars);
        action->setCheckable(true);
        action->setChecked(stars == current);
    }
    const QAction* chosen = menu.exec(at);
    return chosen ? chosen->data().toInt() : -1;
};

// Follows the same protocol as ratingMenu: the chosen code, or -1 when the menu is dismissed. Code
// 0 comes first and stands outside the range of the rating system.
std::function<int(QWidget*, const QPoint&, int)> DetailsPage::ageMenu = [](QWidget* parent, const QPoint& at,
                                                                           int current) {
    const StripIcons icons(LoadPicture(QStringLiteral("165")), 16);
    QMenu menu(parent);
    auto add = [&](int code) {
        QAction* action = menu.addAction(QString::fromStdString(AgeRatingText(code)));
        // Icons are shifted by one against the codes, so code 3 takes icon 4; code 0 has none.
        // ShowBadges uses the same shift on its larger strip.
        if (code > 0)
            action->setIcon(QIcon(QPixmap::fromImage(icons.Icon(code + 1))));
        action->setData(code);
        action->setCheckable(true);
        action->setChecked(code == current);
    };
    add(0);
    // The codes of one system form a closed range, with last included.
    const auto [first, last] = AgeRatingCodesOfSystem(Settings().AgeRatingSystem(CurrentLanguage()));
    for (int code = first; code <= last; ++code)
        add(code);
    // A code of another rating system stays offered, so that the current one is shown.
    if (current > 0 && current < kAgeRatingCodeCount && (current < first || current > last))
        add(current);
    const QAction* chosen = menu.exec(at);
    return chosen ? chosen->data().toInt() : -1;
};

// The icon number doubles as the identity of a details line: FillReport stores it as the row's
// code and eventFilter passes it here. If a line gets another icon, its case must follow, or a
// double-click opens tab 0.
int EditTabOfDetailsLine(int icon)
{
    switch (icon) {
    case 4:  // directors
    case 10: // actors
        return 3;
    case 8: // genres
        return 1;
    case 9: // languages
        return 2;
    default:
        return 0;
    }
}

// Creates no controls. Until OnInitDialog has run, m_report is null, which resizeEvent and
// PaintBackground check for.
DetailsPage::DetailsPage(QWidget* parent)
    : MainPage(DescribePage(kPageDetails).templateId, DescribePage(kPageDetails).menuId,
                    DescribePage(kPageDetails).toolbar, parent)
{
}

QWidget* DetailsPage::MainControl() const
{
    return m_report;
}

void DetailsPage::OnClosePage()
{
    // Without a loaded film the earlier filmToSelect stays. After Delete this keeps the id of the
    // deleted film from being handed on.
    if (m_loaded)
        TheViewState().filmToSelect = m_film.id;
}

// --- opening ---------------------------------------------------------------

void DetailsPage::OnInitDialog()
{
    // The template's placeholders become the report view, the cover and the badges.
    auto replace = [this](int id, QWidget* control) {
        // The geometry has to be read before the placeholder is deleted, and the id is given
        // afterwards, so that Item(id) finds just the new control.
        if (QWidget* old = Item(id)) {
            control->setGeometry(old->geometry());
            delete old;
        }
        SetControlId(control, id);
    };
    m_report = new ReportView(this);
    replace(kReport, m_report);
    m_report->Model().fixedWidths = {15, 20, 5};
    m_report->Model().stretchColumn = 1;
    // The page sees the report's events before the report does; eventFilter picks the double-click
    // out of them.
    m_report->installEventFilter(this);
    m_cover = new LabelledImage(this);
    replace(kCover, m_cover);
    m_ageBadge = new LabelledImage(this);
    replace(kAgeBadge, m_ageBadge);
    m_ratingBadge = new LabelledImage(this);
    replace(kRatingBadge, m_ratingBadge);
    for (LabelledImage* control : {m_cover, m_ageBadge, m_ratingBadge}) {
        control->background = kBandColour;
        // Return on the cover edits the film and on a badge opens its menu, as a click does.
        control->setFocusPolicy(Qt::StrongFocus);
    }
    // Runs after the swaps, so that the base class works with the new controls and not with
    // placeholders that are about to be deleted.
    MainPage::OnInitDialog();
    // The badges' labels stand on the band.
    for (int id : {kAgeLabel, kRatingLabel})
        if (auto* label = dynamic_cast<MarkupLabel*>(Item(id)))
            label->background = kBandColour;
    // Comes last because it writes to the controls set up above.
    Rebuild();
}

// Runs at opening, after stored changes, after store changes reported from outside and after a
// resize. The film may be gone by then, so each step below also handles the state without a film.
void DetailsPage::Rebuild()
{
    const uint32_t id = TheViewState().detailsFilm;
    // Id 0 stands for no film and is not looked up at all.
    m_loaded = id != 0 && LoadFilm(id, m_film);
    // Emptied so that CurrentFilm does not hand out the previous film or a half-loaded one.
    if (!m_loaded)
        m_film = Film();
    SetItemText(kHeading, FilmDetailsHeading(m_loaded ? &m_film : nullptr));
    if (m_loaded && !m_film.coverFile.empty())
        m_cover->SetPictureFile(CoverPath(m_film.coverFile));
    else
        m_cover->Clear();
    ShowBadges();
    FillReport();
    // With the order 5, 9, 12 and film 5 shown, Neighbour(-1) is 0 and disables this button, while
    // Neighbour(1) is 9 and enables the next one.
    if (QWidget* previous = Item(kPrevious))
        previous->setEnabled(Neighbour(-1) != 0);
    if (QWidget* next = Item(kNext))
        next->setEnabled(Neighbour(1) != 0);
}

void DetailsPage::ShowBadges()
{
    const bool shown = m_loaded;
    // A film without an age rating gets no picture, but the text below is still set for it.
    if (shown && m_film.ageRating > 0)
        m_ageBadge->SetPictureFromStrip(LoadPicture(QStringLiteral("164")), m_film.ageRating + 1, 32);
    else
        m_ageBadge->Clear();
    SetWindowText(m_ageBadge, shown ? AgeRatingBadge(m_film) : std::string());
    if (shown)
        m_ratingBadge->SetPicture(StarStrip(m_film.rating, 16));
    else
        m_ratingBadge->Clear();
    // The :: is needed: inside the class, RatingBadge alone names the accessor that returns the
    // control.
    SetWindowText(m_ratingBadge, shown ? "<r>" + ::RatingBadge(m_film) : std::string());
    for (int id : {kAgeBadge, kRatingBadge, kAgeLabel, kRatingLabel})
        if (QWidget* control = Item(id))
            control->setVisible(shown);
}

// The text is wrapped when it is put in, for the width the control has then. A new width therefore
// needs the rows filled in again, not just a new layout.
void DetailsPage::FillReport()
{
    m_report->ClearRows();
    if (m_loaded) {
        // A tab or line feed in a title, number or borrower would split the row.
        Film shown = m_film;
        // Only this copy is escaped. The description below is built from the untouched m_film.
        shown.title = ReportEscape(m_film.title);
        shown.number = ReportEscape(m_film.number);
        shown.lentTo = ReportEscape(m_film.lentTo);
        ReportModel& model = m_report->Model();
        for (const DetailsLine& line : FilmDetailsLines(shown)) {
            // SetReportText appends, and a long line may become several rows. With 4 rows present
            // and a text wrapped into 2, the loop marks rows 4 and 5.
            const size_t first = model.rows.size();
            m_report->SetReportText(line.text);
            // The rows of a line carry its icon, so that a double-click knows the line.
            for (size_t row = first; row < model.codes.size(); ++row)
                model.codes[row] = line.icon;
        }
        m_report->SetReportText(FilmDetailsDescription(m_film));
    }
    m_report->Layout();
    m_report->update();
}

uint32_t DetailsPage::Neighbour(int direction) const
{
    if (!m_loaded)
        return 0;
    const std::vector<uint32_t>& order = TheViewState().detailsOrder;
    const auto at = std::find(order.begin(), order.end(), m_film.id);
    if (at == order.end())
        return 0;
    // The difference is signed, so a step back from position 0 gives -1 and is caught below
    // instead of wrapping round to a huge index.
    const auto index = at - order.begin() + direction;
    if (index < 0 || index >= static_cast<long>(order.size()))
        return 0;
    return order[static_cast<size_t>(index)];
}

// --- commands ----------------------------------------------------------------

std::optional<bool> DetailsPage::CommandEnabled(int command) const
{
    switch (command) {
    case cmd::kNewFilm:
        return true;
    case cmd::kEditFilm:
    case cmd::kDeleteFilm:
    case cmd::kReloadOnline:
    case cmd::kCoverPrint:
    case cmd::kPrint:
        return m_loaded;
    case kPrevious:
        return Neighbour(-1) != 0;
    case kNext:
        return Neighbour(1) != 0;
    case cmd::kRefreshDetails:
        return true;
    default:
        // No value says that the page does not know the command, unlike false, which says that it
        // knows it and disables it.
        return std::nullopt;
    }
}

bool DetailsPage::OnCommand(int id, unsigned, QWidget*)
{
    switch (id) {
    // Control ids and command ids share this switch, so a click on the cover runs the same code as
    // the edit command.
    case kCover:
    case cmd::kEditFilm:
        Edit(0);
        return true;
    case kRatingBadge:
        Rate();
        return true;
    case kAgeBadge:
        ChooseAgeRating();
        return true;
    case kPrevious:
        Step(-1);
        return true;
    case kNext:
        Step(1);
        return true;
    case cmd::kReloadOnline:
        Reload();
        return true;
    case cmd::kCoverPrint:
        CoverPrint();
        return true;
    case cmd::kPrint:
        Print();
        return true;
    case cmd::kNewFilm:
        NewFilm();
        return true;
    case cmd::kDeleteFilm:
        Delete();
        return true;
    case cmd::kRefreshDetails:
        // Cleared before the rebuild, so that a resize from here on can post the next refresh.
        // Left set, it would keep resizeEvent from ever posting again.
        m_refreshPosted = false;
        Rebuild();
        return true;
    default:
        // Relies on consecutive command numbers from kRate0 to kRate5: kRate0 + 3 sets three
        // stars.
        if (id >= cmd::kRate0 && id <= cmd::kRate5) {
            SetRating(id - cmd::kRate0);
            return true;
        }
        return false;
    }
}

bool DetailsPage::eventFilter(QObject* watched, QEvent* event)
{
    // The position is in the report's own coordinates, as RowAt expects. Rows with code 0 and
    // points beside the rows go on to the base class; a handled double-click ends here.
    if (watched == m_report && event->type() == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const int row = m_report->RowAt(mouse->position().toPoint());
        if (m_loaded && row >= 0 && row < static_cast<int>(m_report->Model().codes.size())) {
            const int icon = m_report->Model().codes[static_cast<size_t>(row)];
            if (icon != 0) {
                Edit(EditTabOfDetailsLine(icon));
                return true;
            }
        }
    }
    return MainPage::eventFilter(watched, event);
}

void DetailsPage::resizeEvent(QResizeEvent* event)
{
    MainPage::resizeEvent(event);
    // The report wraps its lines for the new width once the resizing has settled.
    if (m_report && !m_refreshPosted) {
        // Dragging the window edge causes many resize events. The flag lets one message stand for
        // them until OnCommand has handled it.
        m_refreshPosted = true;
        PostMessage(this, WM_COMMAND, MakeWParam(cmd::kRefreshDetails, 0), 0);
    }
}

void DetailsPage::PaintBackground(DrawSurface& surface, const QRect& rect)
{
    MainPage::PaintBackground(surface, rect);
    const QWidget* marker = Item(kHeaderMarker);
    if (!m_report || !marker)
        return;
    // QRect::bottom() is the last row inside the rectangle, so + 2 leaves one pixel free. A marker
    // with top 40 and height 2 has its bottom at 41, and the band starts at 43.
    const int top = marker->geometry().bottom() + 2;
    QPainter& painter = surface.Painter();
    painter.save();
    // Intersecting keeps a clip that is already set, and save and restore confine the change to
    // this fill.
    painter.setClipRect(rect, Qt::IntersectClip);
    // The band ends 6 pixels before the report: a report at 150 gives a width of 144. The max
    // keeps the width from going negative.
    surface.FillRect(QRect(0, top, std::max(0, m_report->geometry().left() - 6), height() - top),
                     kBandColour);
    painter.restore();
}

void DetailsPage::Step(int direction)
{
    const uint32_t id = Neighbour(direction);
    if (id == 0)
        return;
    // Must be set before Rebuild, which takes the film from the view state and not from m_film.
    TheViewState().detailsFilm = id;
    Rebuild();
}

void DetailsPage::Edit(int tab)
{
    if (!m_loaded)
        return;
    // The dialog works on a freshly loaded copy, so cancelling leaves m_film as it was and an
    // outdated page copy is not what gets edited.
    Film film;
    if (!LoadFilm(m_film.id, film) || !editFilm || !editFilm(film, this, tab))
        return;
    LoansChanged();
    // Stored as a new film after another workstation deleted it: the new id takes its place.
    if (film.id != m_film.id) {
        std::vector<uint32_t>& order = TheViewState().detailsOrder;
        // With the order 3, 8, 11 and film 8 stored anew as 20, the order becomes 3, 20, 11.
        // Otherwise Neighbour would not find the film and stepping would end here.
        std::replace(order.begin(), order.end(), m_film.id, film.id);
        TheViewState().detailsFilm = film.id;
    }
    Rebuild();
}

void DetailsPage::Rate()
{
    if (!m_loaded || !ratingMenu)
        return;
    const int rating =
        ratingMenu(this, m_ratingBadge->mapToGlobal(QPoint(0, m_ratingBadge->height())), m_film.rating);
    // Zero stars is a rating to store; only a negative answer means no choice.
    if (rating >= 0)
        SetRating(rating);
}

void DetailsPage::ChooseAgeRating()
{
    if (!m_loaded || !ageMenu)
        return;
    const int code =
        ageMenu(this, m_ageBadge->mapToGlobal(QPoint(0, m_ageBadge->height())), m_film.ageRating);
    // Catches the -1 of a dismissed menu as well as codes beyond the known ones.
    if (code < 0 || code >= kAgeRatingCodeCount)
        return;
    const uint32_t id = m_film.id;
    // The store function gets the id and the new code, not m_film, so the other fields of a
    // possibly outdated page copy are not written back.
    if (ChangeCatalogue([id, code](std::string* error) { return SetFilmAgeRating(id, code, error); }))
        Rebuild();
}

void DetailsPage::SetRating(int rating)
{
    if (!m_loaded)
        return;
    const uint32_t id = m_film.id;
    if (ChangeCatalogue([id, rating](std::string* error) { return SetFilmRating(id, rating, error); }))
        Rebuild();
}

void DetailsPage::Reload()
{
    Film film;
    if (!m_loaded || !LoadFilm(m_film.id, film))
        return;
    // Without an online id there is nothing to ask for, so the user is told before the question
    // and the request.
    if (film.onlineId == 0) {
        UniMessageBoxId(kTextNotOnline, MB_ICONINFORMATION);
        return;
    }
    if (UniMessageBoxId(kTextReloadQuestion, kOkCancelQuestion) != IDOK)
        return;
    ReloadedFilm reloaded;
    std::string error;
    bool fetched = false;
    // The lambda writes to locals by reference and fetched is read right afterwards, so the call
    // must not return before the work has ended. As film is a local copy, a Rebuild in the
    // meantime does not touch it.
    RunWhileResponsive(this, [&] { fetched = ReloadFilmOnline(film, reloaded, &error); });
    if (!fetched) {
        // Without a word the user could not tell a failed request from an unchanged film.
        UniMessageBox(error, MB_ICONINFORMATION);
        return;
    }
    // Fetching and storing are separate steps: the catalogue is not written until the complete
    // answer is there.
    if (ChangeCatalogue([&reloaded](std::string* error) { return StoreReloadedFilm(reloaded, error); }))
        Rebuild();
}

void DetailsPage::CoverPrint()
{
    if (m_loaded)
        CoverPrintCommand(this, m_film.id);
}

void DetailsPage::Print()
{
    if (!m_loaded)
        return;
    // The preview is not given the film, so both orientations must be laid out before it opens.
    PrintFilmDetails(m_film, false, ThePortraitDocument());
    PrintFilmDetails(m_film, true, TheLandscapeDocument());
    ShowPrintPreview(this, false);
}

void DetailsPage::NewFilm()
{
    // The wizard opens again after each film until the user closes it.
    for (;;) {
        // Declared inside the loop, so that no value of the last film carries over into the next.
        Film film;
        if (!::NewFilm(film, this))
            return;
        // The new film is shown but not added to detailsOrder, so Neighbour gives 0 for it and
        // both step buttons are disabled.
        TheViewState().detailsFilm = film.id;
        Rebuild();
    }
}

void DetailsPage::Delete()
{
    Film film;
    if (!m_loaded || !LoadFilm(m_film.id, film))
        return;
    // The message is markup, so a "<" in the title has to be escaped to appear as text.
    if (UniMessageBox(FormatText(kTextDeleteFilmQuestion, EscapeMarkup(ShortTitle(film.title))), kOkCancelQuestion) != IDOK)
        return;
    if (!ChangeCatalogue([&film](std::string* error) { return DeleteStoredFilm(film, error); }))
        return;
    std::vector<uint32_t>& order = TheViewState().detailsOrder;
    // Taken out of the order too, so that stepping cannot lead to the deleted film.
    order.erase(std::remove(order.begin(), order.end(), film.id), order.end());
    // With 0, Rebuild clears the page and m_loaded, and OnClosePage then leaves filmToSelect
    // alone.
    TheViewState().detailsFilm = 0;
    LoansChanged();
    Rebuild();
    // Posted as the last step: the main window changes the page after this method has returned,
    // not while it still uses the page.
    PostToMainWindow(cmd::kFilmPage);
}

void DetailsPage::LoansChanged()
{
    // The side panel counts overdue loans; an edit or delete may change that count.
    if (auto* main = dynamic_cast<MainWindow*>(window()); main && main->loansChanged)
        main->loansChanged();
}

void DetailsPage::PostToMainWindow(int command)
{
    QWidget* main = window();
    // window() returns the widget itself when it has no parent window; the message would then come
    // back to this page.
    if (main && main != this)
        PostMessage(main, WM_COMMAND, MakeWParam(static_cast<unsigned>(command), 0), 0);
}
