/*
 * Leads the user from a search text through a hit list to a preview and hands the chosen film to
 * onCommit. StartSearch and StartFetch each run the provider on a worker and store a fresh number
 * in m_request; SearchDone and FetchDone go on only if their number still matches, so setting
 * m_request to 0 drops a request. A nonzero m_request also locks the search and next buttons.
 * SetState decides which controls show. Cover files a fetch brought are tracked in m_previewCovers
 * and deleted when the preview is left, unless Enter completes.
 */
#include "editing/NewFilmWizard.h"

#include "catalogue/FilmEdit.h"
#include "catalogue/Folders.h"
#include "catalogue/MasterDataEntry.h"
#include "catalogue/MasterDataList.h"
#include "catalogue/Settings.h"
#include "editing/DialogParts.h"
#include "editing/OnlineWorker.h"
#include "editing/WizardTexts.h"
#include "online/FilmDatabase.h"
#include "online/FilmProvider.h"
#include "online/Takeover.h"
#include "options/YouthProtection.h"
#include "platform/gui/StandardControls.h"
#include "platform/MarkupText.h"
#include "platform/Messages.h"
#include "texts/Language.h"
#include "texts/Texts.h"
#include "toolkit/ImageComboBox.h"
#include "toolkit/ImageView.h"
#include "toolkit/MarkupList.h"
#include "toolkit/MessageBoxDialog.h"
#include "toolkit/Palette.h"

#include <algorithm>
#include <filesystem>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kTextCoverNoPicture = 61042;
constexpr int kTextSearchError = 181;
constexpr int kTextInputLabel = 183;
constexpr int kTextListLabel = 184;
constexpr int kTextNothingFound = 185;
constexpr int kTextYear = 187;
constexpr int kTextNext = 191;
constexpr int kTextEnter = 192;
constexpr int kTextNumberTaken = 193;
constexpr int kTextAlreadyThere = 194;
constexpr int kTextIndexed = 255;
constexpr int kTextColumnTitle = 5104;
constexpr size_t kMinSearchLength = 2;

// Counts UTF-8 characters by skipping continuation bytes, which have the form 10xxxxxx. "ä" is C3
// A4: C3 counts and A4 does not, so it is one character and too short for a search although it has
// two bytes.
size_t CharacterCount(const std::string& text)
{
    size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

const std::initializer_list<int> kInputControls = {NewFilmWizard::kSearchText, NewFilmWizard::kSearch,
                                                   NewFilmWizard::kManualLink};
const std::initializer_list<int> kPreviewControls = {NewFilmWizard::kCover,       NewFilmWizard::kPreview,
                                                     NewFilmWizard::kDescription, NewFilmWizard::kSeparator,
                                                     NewFilmWizard::kNumberLabel, NewFilmWizard::kNumber};
} // namespace

std::function<bool(QWidget*)> NewFilmWizard::releaseYouthProtection;

NewFilmWizard::NewFilmWizard(QWidget* parent) : TemplateDialog(kTemplate, parent) {}

MarkupList* NewFilmWizard::Results() const
{
    return dynamic_cast<MarkupList*>(Item(kResults));
}

ImageComboBox* NewFilmWizard::LocationCombo() const
{
    return dynamic_cast<ImageComboBox*>(Item(kLocation));
}

void NewFilmWizard::OnInitDialog()
{
    // Read once for the whole run of the dialog: the column titles, the search, the fetch and the
    // cover file names must agree on one source.
    m_source = FilmProviderFor(-1).Source();
    if (MarkupList* list = Results()) {
        list->SetSingleSelection(true);
        list->InsertColumn(0, LoadText(kTextColumnTitle));
        list->InsertColumn(1, LoadText(kTextColumnTitle + 1));
        list->InsertColumn(2, LoadText(m_source != kSourceGerman ? kTextYear : kTextColumnTitle + 2));
        // The medium and the last column are as wide as their titles need in every
        // language; the title column takes the rest.
        const QFontMetrics metrics(list->header()->font());
        // A title 30 pixels wide needs 46 with the margin and gets the minimum of 60; one of 70
        // pixels gets 86.
        const auto titleWidth = [&](int column) {
            constexpr int kTitleMargin = 16;
            return std::max(60, metrics.horizontalAdvance(QString::fromStdString(list->ColumnTitle(column))) +
                                    kTitleMargin);
        };
        list->SetDesignWidths({240, titleWidth(1), titleWidth(2)}, 0);
        list->doubleClickCommand = kNext;
        SetListStrips(list, LoadPicture("149"), LoadPicture("148"));
    }
    m_cover = ReplacePlaceholder<ImageView>(this, kCover);
    m_cover->background = panelBackground.isValid() ? panelBackground : QColor(255, 255, 255);

    Settings settings;
    SetItemText(kNumber, settings.Nummer());
    if (ImageComboBox* combo = LocationCombo()) {
        combo->SetImageStrip(LoadPicture("149"), 16);
        for (const MasterDataItem& e : TheGroupList().Entries())
            if (e.kind == kKindLocation)
                combo->AddItem(EscapeMarkup(e.displayName), e.symbol, e.id);
        // If the remembered location is no longer in the list, the first one is taken; with no
        // locations at all nothing is selected.
        const int wanted = combo->FindItemData(settings.StorageLocationId());
        combo->SetCurSel(wanted >= 0 ? wanted : combo->count() > 0 ? 0 : -1);
    }
    if (auto* edit = qobject_cast<QLineEdit*>(Item(kSearchText)))
        connect(edit, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
    SetWaiting(false);
    SetState(kInput);
}

// Switches the dialog to a state by deriving visibility, texts, default button and focus from it.
// m_state is set first because UpdateButtons reads it.
void NewFilmWizard::SetState(int state)
{
    m_state = state;
    const bool input = state == kInput, list = state == kList, preview = state == kPreviewState;
    ShowControls(this, kInputControls, input);
    ShowControls(this, {kResults}, list);
    ShowControls(this, kPreviewControls, preview);
    // A single location leaves no choice, so the combo stays hidden; OnInitDialog has selected
    // that entry, and Enter still reads it.
    const bool locations = LocationCombo() && LocationCombo()->count() >= 2;
    ShowControls(this, {kLocationLabel, kLocation}, preview && locations);
    ShowControls(this, {kNext, kBack}, !input);
    ShowControls(this, {kStateLabel}, !preview);
    SetItemText(kStateLabel, LoadText(list ? kTextListLabel : kTextInputLabel));
    SetItemText(kNext, LoadText(preview ? kTextEnter : kTextNext));
    // autoDefault is switched along with the default because Qt makes an autoDefault button the
    // default one as soon as it gets the focus.
    auto setDefault = [this](int id, bool on) {
        if (auto* b = qobject_cast<QPushButton*>(Item(id))) {
            b->setDefault(on);
            b->setAutoDefault(on);
        }
    };
    setDefault(kSearch, input);
    setDefault(kNext, !input);
    UpdateButtons();
    const int focus = input ? kSearchText : list ? kResults : kNumber;
    if (QWidget* w = Item(focus))
        w->setFocus();
}

// Both buttons are locked while a request runs. Next needs a selected row except in the preview,
// where it enters the film.
void NewFilmWizard::UpdateButtons()
{
    const bool busy = m_request != 0;
    if (QWidget* search = Item(kSearch))
        search->setEnabled(!busy && CharacterCount(TypedText(this, kSearchText)) >= kMinSearchLength);
    if (QWidget* next = Item(kNext)) {
        const bool selected = Results() && Results()->SelectedCount() > 0;
        next->setEnabled(!busy && (m_state == kPreviewState || selected));
    }
}

// The argument rules the label alone; the buttons follow m_request, so callers must change
// m_request before calling this.
void NewFilmWizard::SetWaiting(bool waiting)
{
    ShowControls(this, {kWaiting}, waiting);
    UpdateButtons();
}

void NewFilmWizard::StartSearch()
{
    const std::string query = TypedText(this, kSearchText);
    // Checked here as well as in UpdateButtons, since the Enter key arrives through OnOK without
    // passing the search button.
    if (CharacterCount(query) < kMinSearchLength || m_request != 0)
        return;
    if (MarkupList* list = Results())
        list->DeleteAllItems();
    const int request = m_request = ++m_lastRequest;
    SetWaiting(true);
    // Worker and callback share ownership of these, so the worker can still write to them after
    // the wizard is gone. For the same reason the worker's function captures the source by value
    // and not the wizard.
    auto results = std::make_shared<OnlineResultList>();
    auto ok = std::make_shared<bool>(false);
    auto error = std::make_shared<std::string>();
    const int source = m_source;
    RunOnWorker(
        this, [query, source, results, ok, error] { *ok = FilmProviderFor(source).Search(query, *results, error.get()); },
        [this, request, results, ok, error] { SearchDone(request, *ok, *error, results); });
}

void NewFilmWizard::ShowRequestError(const std::string& error)
{
    if (error.empty())
        UniMessageBoxId(kTextSearchError, kInformation);
    else
        ShowMessage(error, MB_ICONEXCLAMATION);
}

void NewFilmWizard::SearchDone(int request, bool ok, const std::string& error,
                               const std::shared_ptr<OnlineResultList>& results)
{
    // Numbers are not reused: if Back drops fetch 2, m_request is 0 and the next request is 3, so
    // the late answer 2 matches neither.
    if (request != m_request)
        return;
    m_request = 0;
    SetWaiting(false);
    if (!ok) {
        ShowRequestError(error);
        return;
    }
    if (results->count == 0) {
        UniMessageBoxId(kTextNothingFound, kInformation);
        if (QWidget* w = Item(kSearchText))
            w->setFocus();
        return;
    }
    m_results = results;
    MarkupList* list = Results();
    list->SetRedraw(false);
    list->DeleteAllItems();
    for (int i = 0; i < results->count; ++i) {
        const OnlineFilm& film = results->entries[i];
        const std::vector<std::string> cells = ResultRowCells(film, m_source);
        // The online id travels as item data, so Next finds the right film whatever order the
        // sorting gives the rows.
        const int row = list->AddItem(cells[0], film.id, ResultRowImage(film));
        list->SetItemText(row, 1, cells[1]);
        list->SetItemText(row, 2, cells[2]);
    }
    list->SortByColumn(0);
    list->SetRedraw(true);
    list->FitColumns();
    list->SelectOnly(0);
    // A single hit skips the list and is fetched at once. The row is filled in nevertheless,
    // because FetchDone falls back to the list if the fetch fails or the preview is refused.
    if (results->count == 1)
        StartFetch(results->entries[0].id, true);
    else
        SetState(kList);
}

void NewFilmWizard::Next()
{
    if (m_state == kPreviewState) {
        Enter();
        return;
    }
    MarkupList* list = Results();
    const int row = list ? list->FirstSelected() : -1;
    if (row < 0 || m_request != 0)
        return;
    StartFetch(list->ItemData(row), false);
}

NewFilmWizard::~NewFilmWizard()
{
    DropPreviewCovers();
}

void NewFilmWizard::DropPreviewCovers()
{
    for (const std::string& path : m_previewCovers) {
        std::error_code ec;
        // The error code form does not throw when a file cannot be removed, which matters because
        // the destructor runs this too.
        std::filesystem::remove(path, ec);
    }
    m_previewCovers.clear();
}

void NewFilmWizard::StartFetch(uint32_t onlineId, bool fromSearch)
{
    // Must come before the check for existing files: when the same film is fetched again, its own
    // earlier covers would otherwise count as another film's and never be removed.
    DropPreviewCovers();
    // Only files that are not there yet are the preview's own: a cover another film uses stays.
    m_newCovers.clear();
    const FilmProvider& provider = FilmProviderFor(m_source);
    // Looked up before the worker starts, since afterwards a fetched file could not be told from
    // one that was there.
    for (const std::string& name : {provider.CoverFileName(onlineId), provider.BigCoverFileName(onlineId)}) {
        std::error_code ec;
        if (!std::filesystem::exists(CoverPath(name), ec))
            m_newCovers.push_back(CoverPath(name));
    }
    const int request = m_request = ++m_lastRequest;
    SetWaiting(true);
    auto film = std::make_shared<OnlineFilm>();
    auto ok = std::make_shared<bool>(false);
    auto error = std::make_shared<std::string>();
    const int source = m_source;
    RunOnWorker(
        this,
        [source, onlineId, film, ok, error] {
            *ok = FilmProviderFor(source).Fetch(onlineId, *film, true, error.get());
        },
        [this, request, fromSearch, film, ok, error] { FetchDone(request, *ok, *error, fromSearch, film); });
}

void NewFilmWizard::FetchDone(int request, bool ok, const std::string& error, bool fromSearch,
                              const std::shared_ptr<OnlineFilm>& film)
{
    if (request != m_request)
        return;
    m_request = 0;
    SetWaiting(false);
    // Of the noted paths, those that exist now came with this fetch. They are collected before ok
    // is tested, so covers left by a failed fetch are removed as well.
    for (const std::string& path : m_newCovers) {
        std::error_code ec;
        if (std::filesystem::exists(path, ec))
            m_previewCovers.push_back(path);
    }
    m_newCovers.clear();
    if (ok) {
        m_chosen = *film;
        if (GoToPreview())
            return;
        // The release for an indexed film was refused or cancelled, so the user returns to the
        // hits.
        SetState(kList);
        return;
    }
    m_chosen.Clear();
    if (fromSearch) {
        SetState(kList);
        return;
    }
    ShowRequestError(error);
    UpdateButtons();
}

// Returns false without touching the state when an indexed film is not released; the caller then
// decides where to go.
bool NewFilmWizard::GoToPreview()
{
    if (m_chosen.indexed && !IsIndexReleased()) {
        if (UniMessageBoxId(kTextIndexed, kOkCancelWarning) != IDOK)
            return false;
        // The dialog may be left with OK and the box cleared: only a release counts.
        const bool confirmed = releaseYouthProtection && releaseYouthProtection(this);
        if (!confirmed || !IsIndexReleased())
            return false;
    }
    ShowPreview();
    SetState(kPreviewState);
    return true;
}

void NewFilmWizard::ShowPreview()
{
    SetItemText(kPreview, PreviewMarkup(m_chosen, PreviewValueTab(Item(kPreview)->fontMetrics())));
    SetItemText(kDescription, DescriptionMarkup(m_chosen.description));
    if (m_cover) {
        const std::string cover = CoverPath(FilmProviderFor(m_source).CoverFileName(m_chosen.id));
        // Cleared when there is no link or the file does not load, as the view would otherwise go
        // on showing the previous film's cover.
        if (m_chosen.coverLink.empty() || !m_cover->SetPicture(cover))
            m_cover->Clear();
    }
    // The database sent something else than a picture: the earlier cover file was kept.
    if (m_chosen.coverRejected)
        ShowMessage(FormatText(kTextCoverNoPicture, m_chosen.title), MB_ICONEXCLAMATION);
}

void NewFilmWizard::Back()
{
    // A request that runs is dropped.
    m_request = 0;
    // Needed here because the dropped request's answer returns before it reaches its own
    // SetWaiting(false).
    SetWaiting(false);
    if (m_state == kPreviewState) {
        DropPreviewCovers();
        SetState(kList);
    } else if (m_state == kList) {
        // Going back to the input discards the hits, whereas going back from the preview keeps
        // them for another choice.
        if (MarkupList* list = Results())
            list->DeleteAllItems();
        m_results.reset();
        SetState(kInput);
    }
}

// Runs the checks that may still stop the entry, then commits. Each early return leaves the wizard
// open in the preview with the covers still tracked.
void NewFilmWizard::Enter()
{
    if (m_state != kPreviewState || m_request != 0)
        return;
    std::string number = TypedText(this, kNumber);
    const uint32_t location =
        LocationCombo() && LocationCombo()->GetCurSel() >= 0
            ? static_cast<uint32_t>(LocationCombo()->ItemData(LocationCombo()->GetCurSel()))
            : 0;
    // A film with neither an online id nor an EAN has nothing to be compared by, so the question
    // is skipped.
    if ((m_chosen.id != 0 || !m_chosen.ean.empty()) &&
        FilmAlreadyStored(static_cast<int32_t>(m_chosen.id), m_chosen.ean)) {
        if (UniMessageBox(FormatText(kTextAlreadyThere, EscapeMarkup(m_chosen.title)), kOkCancel) != IDOK)
            return;
    }
    if (!number.empty()) {
        const std::vector<std::string> taken = StoredFilmNumbers();
        if (FilmNumberTaken(number, taken)) {
            const std::string next = NextFreeFilmNumber(number, taken);
            const int answer = UniMessageBox(
                FormatText(kTextNumberTaken, EscapeMarkup(number), EscapeMarkup(next)), kYesNoCancelQuestion);
            // Yes takes the free number offered, No keeps the taken one on purpose, and anything
            // else returns to the number field.
            if (answer == IDYES) {
                number = next;
                SetItemText(kNumber, number);
            } else if (answer != IDNO) {
                if (QWidget* w = Item(kNumber))
                    w->setFocus();
                return;
            }
        }
    }
    // Comes before the settings are written, so a refused film neither advances the number nor
    // changes the remembered location.
    if (onCommit && !onCommit(m_chosen, number, location))
        return;
    Settings settings;
    // Stores the number that the next run of the wizard proposes; an empty number leaves the
    // stored proposal alone.
    if (!number.empty())
        settings.WriteNummer(NextNumber(number));
    settings.WriteStorageLocationId(location);
    // The list is emptied without deleting the files; otherwise the destructor would remove the
    // covers of the film just stored.
    m_previewCovers.clear(); // the entered film's covers
    EndDialog(IDOK);
}

bool NewFilmWizard::OnCommand(int id, unsigned code, QWidget* control)
{
    switch (id) {
    case kSearch:
        StartSearch();
        return true;
    case kNext:
        Next();
        return true;
    case kBack:
        Back();
        return true;
    case kManualLink:
        // The dialog ends with IDCANCEL here too, so this flag is what tells the caller of the
        // wish to enter the film by hand.
        m_manual = true;
        EndDialog(IDCANCEL);
        return true;
    default:
        return TemplateDialog::OnCommand(id, code, control);
    }
}

bool NewFilmWizard::OnMessage(unsigned message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // Keeps the next button in step with the selection in the hit list.
    if (message == kMsgListSelection && lParam == kResults) {
        UpdateButtons();
        return true;
    }
    return TemplateDialog::OnMessage(message, wParam, lParam, result);
}

void NewFilmWizard::OnOK()
{
    // Enter in the search field searches; elsewhere it is the default button's action.
    if (m_state == kInput)
        StartSearch();
    else
        Next();
}

void NewFilmWizard::OnCancel()
{
    // Request numbers start at 1, so no late answer can match 0 and open a message or change the
    // state after the end.
    m_request = 0;
    EndDialog(IDCANCEL);
}
