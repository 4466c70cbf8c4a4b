/*
 * Edits one film as a working copy in m_values: the copy is spread over the controls of five tabs,
 * ReadControls checks and gathers it again, and OnOK offers it to onCommit before closing. Texts,
 * combo choices and ticks live in their controls until ReadControls runs, whereas the cover path
 * and person ids are changed in m_values directly. New or edited genres, languages and persons go
 * to the catalogue at once, so Cancel does not take them back. The current tab is shared through
 * RememberedTab, and the list commands pick their target by it.
 */
#include "editing/FilmEditDialog.h"

#include "catalogue/CatalogueChanges.h"
#include "catalogue/FilmEdit.h"
#include "catalogue/FilmTexts.h"
#include "catalogue/Folders.h"
#include "catalogue/MasterDataEntry.h"
#include "catalogue/MasterDataList.h"
#include "catalogue/Person.h"
#include "catalogue/PersonList.h"
#include "catalogue/Settings.h"
#include "catalogue/ui/StoreWrite.h"
#include "editing/DialogParts.h"
#include "editing/EditingTexts.h"
#include "editing/MasterDataEntryDialog.h"
#include "editing/OnlineWorker.h"
#include "editing/PersonDialog.h"
#include "online/Takeover.h"
#include "platform/gui/StandardControls.h"
#include "platform/MarkupText.h"
#include "platform/StringUtil.h"
#include "texts/Language.h"
#include "texts/Texts.h"
#include "toolkit/ButtonBar.h"
#include "toolkit/CheckBox.h"
#include "toolkit/ImageComboBox.h"
#include "toolkit/ImageView.h"
#include "toolkit/MarkupList.h"
#include "toolkit/MessageBoxDialog.h"
#include "toolkit/Palette.h"
#include "toolkit/TabBar.h"

#include <algorithm>
#include <QFileDialog>
#include <QImageReader>
#include <QMouseEvent>
#include <QPlainTextEdit>

namespace {

constexpr int kTextMinutes = 134;
constexpr int kTextStars = 136;
constexpr int kTextNewFilm = 146;
constexpr int kTextJpegFiles = 147;
constexpr int kTextRemoveCover = 148;
constexpr int kTextRemovePersons = 162;
constexpr int kTextReload = 236;
// The heading of a tab is this number plus the tab index, so tab 3 uses text 4235; the five texts
// must stay consecutive.
constexpr int kTextTabHeadingBase = 4232;
constexpr int kTextColumnName = 4104;
constexpr int kTextColumnRole = 4105;
constexpr int kTextDirector = 4240;
constexpr int kTextActor = 4241;
constexpr int kTextAllFiles = 29081;
constexpr int kImageFavourite = 50;
constexpr int kTabCount = 5;

// Multi-line text from the store (CR LF) for the edit field, and back.
std::string ToEditLines(std::string text)
{
    ReplaceAll(text, "\r\n", "\n");
    return text;
}

// Reduces CR LF to LF first, so that line ends already in stored form do not grow to CR CR LF:
// "a\r\nb\nc" becomes "a\r\nb\r\nc".
std::string ToStoredLines(std::string text)
{
    ReplaceAll(text, "\r\n", "\n");
    ReplaceAll(text, "\n", "\r\n");
    return text;
}

// The tab-0 controls that are shown while the lent box is off as well.
const std::initializer_list<int> kFieldControls = {1201,
                                                   FilmEditDialog::kNumber,
                                                   1202,
                                                   FilmEditDialog::kTitle,
                                                   1203,
                                                   FilmEditDialog::kAgeRating,
                                                   1204,
                                                   FilmEditDialog::kYear,
                                                   1205,
                                                   FilmEditDialog::kRunningTime,
                                                   1206,
                                                   FilmEditDialog::kLocation,
                                                   1207,
                                                   FilmEditDialog::kOwner,
                                                   1208,
                                                   FilmEditDialog::kMedium,
                                                   1209,
                                                   FilmEditDialog::kRating,
                                                   FilmEditDialog::kLent};
// Shown only while tab 0 is open and the lent box is ticked.
const std::initializer_list<int> kLentControls = {FilmEditDialog::kLentDate, FilmEditDialog::kLentToLabel,
                                                  FilmEditDialog::kLentTo};

} // namespace

// The static lives as long as the program, so the next dialog opens on the tab used last. Callers
// also write through the reference.
int& FilmEditDialog::RememberedTab()
{
    static int tab = 0;
    return tab;
}

// When set, this is called with the parent and the filter in place of the file dialog; an empty
// result counts as cancelled.
std::function<std::string(QWidget*, const std::string&)> FilmEditDialog::chooseCoverFile;

FilmEditDialog::FilmEditDialog(FilmEditValues values, QWidget* parent)
    : TemplateDialog(kTemplate, parent), m_values(std::move(values))
{
}

// Null when the control is missing or of another class.
MarkupList* FilmEditDialog::List(int id) const
{
    return dynamic_cast<MarkupList*>(Item(id));
}

ImageComboBox* FilmEditDialog::Combo(int id) const
{
    return dynamic_cast<ImageComboBox*>(Item(id));
}

// The order matters: the cover view and the lists are set up first, then the combos and lists are
// filled, and only then does PutValues select combo entries, which it finds by their item data.
// SelectTab comes last and leaves just the controls of the remembered tab visible.
void FilmEditDialog::OnInitDialog()
{
    // Film id 0 stands for a new film. It starts with the current year unless the caller has
    // preset one.
    if (m_values.filmId == 0) {
        setWindowTitle(QString::fromStdString(LoadText(kTextNewFilm)));
        if (m_values.year == 0)
            m_values.year = Today().year;
    }
    m_cover = ReplacePlaceholder<ImageView>(this, kCover);
    m_cover->background = panelBackground.isValid() ? panelBackground : QColor(255, 255, 255);
    // Mouse events of the cover pass through eventFilter, where a double click opens the choice of
    // a file.
    m_cover->installEventFilter(this);

    for (int id : {kGenres, kLanguages}) {
        if (MarkupList* list = List(id)) {
            list->SetCheckBoxes(true);
            list->InsertColumn(0, "");
            list->SetDesignWidths({200}, 0);
            // The same command id as the edit button of the bar, so both end in Edit.
            list->doubleClickCommand = kEdit;
            const int kind = id == kGenres ? kKindGenre : kKindLanguage;
            SetListStrips(list, SmallSymbolStrip(kind), BigSymbolStrip(kind));
        }
    }
    if (MarkupList* persons = List(kPersons)) {
        persons->InsertColumn(0, LoadText(kTextColumnName));
        persons->InsertColumn(1, LoadText(kTextColumnRole));
        persons->SetDesignWidths({180, 90}, 0);
        persons->doubleClickCommand = kEdit;
        SetListStrips(persons, LoadPicture("149"), LoadPicture("148"));
    }
    // UpdateButtonBar enables the buttons by these same positions; keep the two in step.
    if (auto* bar = dynamic_cast<ButtonBar*>(Item(kButtonBar))) {
        bar->SetCommand(0, kAdd);
        bar->SetCommand(1, kEdit);
        bar->SetCommand(2, kDelete);
    }
    FillCombos();
    FillCheckList(kGenres, kKindGenre, m_values.genreIds);
    FillCheckList(kLanguages, kKindLanguage, m_values.languageIds);
    FillPersons();
    PutValues();
    SelectTab(RememberedTab());
}

// Lists the master-data entries of one kind with their id as item data. The combo is cleared
// first, so the method can run again after the master data or the selection changed.
void FilmEditDialog::FillMasterCombo(int id, int kind, uint32_t selected)
{
    ImageComboBox* combo = Combo(id);
    if (!combo)
        return;
    combo->clear();
    combo->SetImageStrip(LoadPicture("149"), 16);
    for (const MasterDataItem& e : TheGroupList().Entries())
        if (e.kind == kind)
            combo->AddItem(EscapeMarkup(e.displayName), e.symbol, e.id);
    // Id 0 means no choice and is not looked up; -1 leaves the combo without a selection, which
    // ReadControls turns back into 0.
    combo->SetCurSel(selected ? combo->FindItemData(selected) : -1);
}

void FilmEditDialog::FillAgeRatings()
{
    ImageComboBox* combo = Combo(kAgeRating);
    if (!combo)
        return;
    combo->clear();
    combo->SetImageStrip(LoadPicture("165"), 16);
    // The picture index is the code plus one throughout, so code 0 takes picture 1.
    combo->AddItem(AgeRatingText(0), 1, 0);
    // Both ends of the range are included. The scale comes from the shared settings, with the
    // interface language deciding the default.
    const auto [first, last] = AgeRatingCodesOfSystem(Settings().AgeRatingSystem(CurrentLanguage()));
    for (int code = first; code <= last; ++code)
        combo->AddItem(AgeRatingText(code), code + 1, static_cast<uintptr_t>(code));
    // A code of another rating system is offered too, so that it is shown and kept.
    if (combo->FindItemData(static_cast<uintptr_t>(m_values.ageRating)) < 0 && m_values.ageRating > 0 &&
        m_values.ageRating < kAgeRatingCodeCount)
        combo->AddItem(AgeRatingText(m_values.ageRating), m_values.ageRating + 1,
                       static_cast<uintptr_t>(m_values.ageRating));
}

void FilmEditDialog::FillCombos()
{
    FillAgeRatings();
    FillMasterCombo(kLocation, kKindLocation, m_values.locationId);
    FillMasterCombo(kOwner, kKindOwner, m_values.ownerId);
    FillMasterCombo(kMedium, kKindMedium, m_values.mediumId);
    if (ImageComboBox* rating = Combo(kRating)) {
        rating->clear();
        rating->SetImageStrip(Palette().stars.isNull() ? LoadPicture("stars") : Palette().stars, 16);
        // Entries run from 0 to 5 in order, so the entry index equals the number of stars;
        // PutValues relies on that when it selects by the rating itself.
        for (int stars = 0; stars <= 5; ++stars)
            rating->AddItem(FormatCount(kTextStars, stars), -1, stars);
    }
}

// Rebuilds the rows from the master data and ticks those whose id is in ticked. Ticks set by the
// user since the last ReadControls are lost, so call it only when m_values is the state to show.
// An id without an entry of this kind gets no row and so drops out at the next ReadControls.
void FilmEditDialog::FillCheckList(int id, int kind, const IdList& ticked)
{
    MarkupList* list = List(id);
    if (!list)
        return;
    list->SetRedraw(false);
    list->DeleteAllItems();
    for (const MasterDataItem& e : TheGroupList().Entries()) {
        if (e.kind != kind)
            continue;
        const int row = list->AddItem(EscapeMarkup(e.displayName), e.id, e.symbol);
        list->SetCheck(row, std::find(ticked.begin(), ticked.end(), e.id) != ticked.end());
    }
    list->SetRedraw(true);
    list->FitColumns();
    // The first ticked entry is in view when the tab opens.
    for (int row = 0; row < list->ItemCount(); ++row)
        if (list->Check(row)) {
            list->EnsureVisible(row);
            break;
        }
}

// Goes through the person ids twice, so that directors stand above actors while each group keeps
// the order of m_values. A nonzero select is the id of the person to select and scroll to
// afterwards.
void FilmEditDialog::FillPersons(uint32_t select)
{
    MarkupList* list = List(kPersons);
    if (!list)
        return;
    list->SetRedraw(false);
    list->DeleteAllItems();
    for (int role : {kRoleDirector, kRoleActor}) {
        for (uint32_t id : m_values.personIds) {
            const PersonEntry& p = ThePersonList().FindPerson(id);
            // An id that the person list does not know, or a person with another role, gets no row
            // but stays in m_values.personIds.
            if (p.id == 0 || p.role != role)
                continue;
            const bool director = role == kRoleDirector;
            const std::string name = EscapeMarkup(p.name);
            // The favourite picture takes precedence over the picture of the role.
            const int image = p.favourite ? kImageFavourite
                              : director  ? PersonDialog::kSymbolDirector
                                          : PersonDialog::kSymbolActor;
            // The name is escaped before the bold tag is put in front, so that characters in it
            // are not read as markup.
            const int row = list->AddItem(director ? "<b>" + name : name, p.id, image);
            list->SetItemText(row, 1, director ? "<b>" + LoadText(kTextDirector) : LoadText(kTextActor));
        }
    }
    list->SetRedraw(true);
    list->FitColumns();
    if (select) {
        const int row = list->FindItemByData(select);
        if (row >= 0) {
            list->SelectOnly(row);
            list->EnsureVisible(row);
        }
    }
}

// Writes m_values into the controls. The combos must be filled before, because their selections
// are found by item data; genres, languages and persons are left to their own fill methods.
void FilmEditDialog::PutValues()
{
    SetItemText(kNumber, m_values.number);
    SetItemText(kTitle, m_values.title);
    // Code 0 has an entry of its own, so unlike the ids below it needs no special case.
    if (ImageComboBox* c = Combo(kAgeRating))
        c->SetCurSel(c->FindItemData(static_cast<uintptr_t>(m_values.ageRating)));
    SetItemText(kYear, std::to_string(m_values.year));
    // The unit text after the number may stay when the user edits it: ReadControls takes only the
    // leading number.
    SetItemText(kRunningTime, FormatPrintf("%d %s", {m_values.runningTime, LoadText(kTextMinutes)}));
    if (ImageComboBox* c = Combo(kLocation))
        c->SetCurSel(m_values.locationId ? c->FindItemData(m_values.locationId) : -1);
    if (ImageComboBox* c = Combo(kOwner))
        c->SetCurSel(m_values.ownerId ? c->FindItemData(m_values.ownerId) : -1);
    if (ImageComboBox* c = Combo(kMedium))
        c->SetCurSel(m_values.mediumId ? c->FindItemData(m_values.mediumId) : -1);
    // The clamp keeps a stored rating outside 0 to 5 from selecting an entry that does not exist;
    // 7 shows as 5.
    if (ImageComboBox* c = Combo(kRating))
        c->SetCurSel(std::clamp(m_values.rating, 0, 5));
    if (auto* lent = dynamic_cast<CheckBox*>(Item(kLent)))
        lent->SetCheck(m_values.lent ? 1 : 0);
    // A day below 1 marks a date that is not set, shown as an empty field.
    SetItemText(kLentDate, m_values.lentDate.day >= 1 ? m_values.lentDate.FormatDate() : std::string());
    SetItemText(kLentTo, m_values.lentTo);
    SetItemText(kDescription, ToEditLines(m_values.description));
    ShowCover();
}

// Replaces the whole working copy, so input not yet committed is dropped. The names kept from an
// online reload belong to the old values and are reset with them. The current tab stays open,
// hence the calls that refresh its controls at the end.
void FilmEditDialog::ShowValues(const FilmEditValues& values)
{
    m_values = values;
    m_reloaded = ReloadedNames();
    FillCombos();
    FillCheckList(kGenres, kKindGenre, m_values.genreIds);
    FillCheckList(kLanguages, kKindLanguage, m_values.languageIds);
    FillPersons();
    PutValues();
    UpdateVisibility();
    UpdateButtonBar();
}

void FilmEditDialog::ShowCover()
{
    if (!m_cover)
        return;
    // A picture that cannot be shown clears the view but keeps the path, so the remove button
    // stays enabled for it.
    if (m_values.coverPath.empty() || !m_cover->SetPicture(m_values.coverPath))
        m_cover->Clear();
    if (QWidget* remove = Item(kRemoveCover))
        remove->setEnabled(!m_values.coverPath.empty());
}

// Collects the controls in a copy and moves it into m_values only after every check has passed; a
// failed check leaves m_values as it was. Each failure opens tab 0, shows a message, puts the
// focus on the field and returns false. Cover, persons and online id come along unchanged from
// m_values.
bool FilmEditDialog::ReadControls()
{
    FilmEditValues v = m_values;
    v.number = TypedText(this, kNumber);
    v.title = TypedText(this, kTitle);
    if (ImageComboBox* c = Combo(kAgeRating))
        v.ageRating = c->GetCurSel() >= 0 ? static_cast<int32_t>(c->ItemData(c->GetCurSel())) : 0;
    const std::string yearText = TypedText(this, kYear);
    int32_t year = 0;
    if (!ReadWholeInt(yearText, year)) {
        // The field is hidden on the other tabs, so its tab must be opened before it can take the
        // focus.
        SelectTab(0);
        UniMessageBox(EditingText(kTextYearNotNumber), kInformation);
        if (QWidget* w = Item(kYear))
            w->setFocus();
        return false;
    }
    // The upper limit moves with the current year: it is this year plus kFilmYearsAhead, the same
    // sum that the message names.
    if (const int32_t thisYear = Today().year; !FilmYearAllowed(year, thisYear)) {
        SelectTab(0);
        UniMessageBox(FormatText(kTextYearOutOfRange, kFirstFilmYear, thisYear + kFilmYearsAhead), kInformation);
        if (QWidget* w = Item(kYear))
            w->setFocus();
        return false;
    }
    v.year = year;
    int32_t minutes = 0;
    // Unlike the year, this field carries a unit after the number, so only the beginning of the
    // text has to be a number.
    if (!ReadLeadingInt(TypedText(this, kRunningTime), minutes)) {
        SelectTab(0);
        UniMessageBox(EditingText(kTextRunningTimeNotNumber), kInformation);
        if (QWidget* w = Item(kRunningTime))
            w->setFocus();
        return false;
    }
    v.runningTime = minutes;
    // Gives 0 for a missing combo or no selection, the same value that PutValues shows as an empty
    // combo.
    auto comboValue = [this](int id) -> uint32_t {
        ImageComboBox* c = Combo(id);
        return c && c->GetCurSel() >= 0 ? static_cast<uint32_t>(c->ItemData(c->GetCurSel())) : 0;
    };
    v.locationId = comboValue(kLocation);
    v.ownerId = comboValue(kOwner);
    v.mediumId = comboValue(kMedium);
    v.rating = static_cast<int32_t>(comboValue(kRating));
    auto* lent = dynamic_cast<CheckBox*>(Item(kLent));
    v.lent = lent && lent->GetCheck() == 1;
    const std::string dateText = TypedText(this, kLentDate);
    Date date;
    // An unreadable date stops the user only while the film is marked as lent. Otherwise the field
    // is hidden, and a complaint about it would make no sense, so the date is dropped.
    if (!dateText.empty() && !date.ParseDate(dateText)) {
        if (v.lent) {
            SelectTab(0);
            UniMessageBox(FormatPrintf(EditingText(kTextDateUnreadable), {EscapeMarkup(dateText)}),
                          kInformation);
            if (QWidget* w = Item(kLentDate))
                w->setFocus();
            return false;
        }
        // Resets whatever the failed parse may have left in date.
        date = Date();
    }
    v.lentDate = date;
    v.lentTo = TypedText(this, kLentTo);
    v.description = ToStoredLines(TypedText(this, kDescription));
    v.genreIds = TickedIds(kGenres);
    v.languageIds = TickedIds(kLanguages);
    m_values = std::move(v);
    return true;
}

// The ids follow the order of the rows, not the order in which they stood in m_values before.
IdList FilmEditDialog::TickedIds(int id) const
{
    IdList ids;
    if (MarkupList* list = List(id))
        for (int row = 0; row < list->ItemCount(); ++row)
            if (list->Check(row))
                ids.push_back(list->ItemData(row));
    return ids;
}

// Clamps the index to 0 to 4, so -1 from a tab bar without a selection opens tab 0. The tab is
// stored before the two updates, because both read it from RememberedTab.
void FilmEditDialog::SelectTab(int tab)
{
    tab = std::clamp(tab, 0, kTabCount - 1);
    RememberedTab() = tab;
    if (auto* tabs = dynamic_cast<TabBar*>(Item(kTabs)))
        tabs->SetCurSel(tab);
    SetItemText(kHeading, "<h1><b>" + LoadText(kTextTabHeadingBase + tab));
    UpdateVisibility();
    UpdateButtonBar();
}

// Derives the visibility of the tab controls from the current tab, the lent box and m_values, so
// it can be called after a change to any of these. It moves no values: hidden controls keep their
// content, and ReadControls still reads them.
void FilmEditDialog::UpdateVisibility()
{
    const int tab = RememberedTab();
    ShowControls(this, kFieldControls, tab == 0);
    auto* lent = dynamic_cast<CheckBox*>(Item(kLent));
    ShowControls(this, kLentControls, tab == 0 && lent && lent->GetCheck() == 1);
    ShowControls(this, {kGenres}, tab == 1);
    ShowControls(this, {kLanguages}, tab == 2);
    ShowControls(this, {kPersons}, tab == 3);
    // Tabs 1 to 3 hold the lists that add, edit and delete work on.
    ShowControls(this, {kButtonBar}, tab >= 1 && tab <= 3);
    ShowControls(this, {kDescription}, tab == 4);
    // A reload needs a film that is already stored and has an online id to look up.
    ShowControls(this, {kReload}, m_values.filmId > 0 && m_values.onlineId > 0);
    if (CurrentListId())
        if (MarkupList* list = List(CurrentListId()))
            list->FitColumns();
    if (QWidget* remove = Item(kRemoveCover))
        remove->setEnabled(!m_values.coverPath.empty());
}

// Gives 0 for the tabs without a list; callers must test for it before asking for the control.
int FilmEditDialog::CurrentListId() const
{
    switch (RememberedTab()) {
    case 1:
        return kGenres;
    case 2:
        return kLanguages;
    case 3:
        return kPersons;
    default:
        return 0;
    }
}

// Adding is possible at any time, while editing and deleting need a selected row in the list of
// the current tab. Call it after each change of tab, rows or selection.
void FilmEditDialog::UpdateButtonBar()
{
    auto* bar = dynamic_cast<ButtonBar*>(Item(kButtonBar));
    if (!bar)
        return;
    MarkupList* list = CurrentListId() ? List(CurrentListId()) : nullptr;
    const bool selected = list && list->SelectedCount() > 0;
    bar->EnableButton(0, true);
    bar->EnableButton(1, selected);
    bar->EnableButton(2, selected);
}

// Ticking the box puts in today's date if the field is empty or unreadable; a readable date stays.
// Clearing the box only hides date and name, which are still there when it is ticked again.
void FilmEditDialog::OnLentClicked()
{
    auto* lent = dynamic_cast<CheckBox*>(Item(kLent));
    const bool on = lent && lent->GetCheck() == 1;
    Date date;
    if (on && (TypedText(this, kLentDate).empty() || !date.ParseDate(TypedText(this, kLentDate))))
        SetItemText(kLentDate, Today().FormatDate());
    // Must come before the focus is set, because the name field is hidden until then.
    UpdateVisibility();
    if (on)
        if (QWidget* w = Item(kLentTo))
            w->setFocus();
}

// --- lists ---------------------------------------------------------------------

void FilmEditDialog::Add()
{
    switch (RememberedTab()) {
    case 1:
        AddEntry(kKindGenre);
        break;
    case 2:
        AddEntry(kKindLanguage);
        break;
    case 3: {
        Person person;
        // New persons start as actors; the check for an existing person below uses the role as
        // EditPerson leaves it.
        person.role = kRoleActor;
        if (!EditPerson(person, this))
            return;
        PersonList& persons = ThePersonList();
        // A person with the same name and role is used again instead of being stored a second
        // time.
        const int existing = persons.FindPersonByName(person.name, person.role);
        if (existing >= 0) {
            person.id = persons[existing].id;
        } else {
            // The person is stored at once, not with the film. The steps below use person.id, so
            // InsertPerson has to set it.
            if (!ChangeCatalogue([&person](std::string* error) { return InsertPerson(person, error); }))
                return;
            persons.SortPersons();
        }
        // The film names each person once, even if the user adds somebody already in the list.
        if (std::find(m_values.personIds.begin(), m_values.personIds.end(), person.id) ==
            m_values.personIds.end())
            m_values.personIds.push_back(person.id);
        // The list can be rebuilt without loss, since m_values holds the person ids.
        FillPersons(person.id);
        UpdateButtonBar();
        break;
    }
    default:
        break;
    }
}

// Stores a new genre or language and appends its row. The list is not refilled, because ticks not
// yet read by ReadControls exist only in the rows and FillCheckList would reset them. The new
// entry starts without a tick, so the film does not have it until the user ticks it.
void FilmEditDialog::AddEntry(int kind)
{
    MasterDataEntry group;
    group.kind = kind;
    if (!EditGroup(group, this) ||
        !ChangeCatalogue([&group](std::string* error) { return InsertGroupEntry(group, error); }))
        return;
    MarkupList* list = List(kind == kKindGenre ? kGenres : kLanguages);
    const int row = list->AddItem(EscapeMarkup(group.GetDisplayName()), group.id, group.symbol);
    list->SetCheck(row, false);
    list->SelectOnly(row);
    list->EnsureVisible(row);
    UpdateButtonBar();
}

void FilmEditDialog::Edit()
{
    switch (RememberedTab()) {
    case 1:
        EditEntry(kKindGenre);
        break;
    case 2:
        EditEntry(kKindLanguage);
        break;
    case 3: {
        MarkupList* list = List(kPersons);
        const int row = list ? list->FirstSelected() : -1;
        if (row < 0)
            return;
        Person person;
        // Each step runs only if the one before succeeded: a cancelled dialog stores nothing. The
        // person is loaded by id, so the edit starts from the loaded data rather than from the
        // text of the row.
        if (!LoadPerson(list->ItemData(row), person) || !EditPerson(person, this) ||
            !ChangeCatalogue([&person](std::string* error) { return SavePerson(person, error); }))
            return;
        ThePersonList().SortPersons();
        // Name, role or favourite mark may have changed, and with them the place, text and picture
        // of the row.
        FillPersons(person.id);
        break;
    }
    default:
        break;
    }
}

// Changes text and picture of the existing row only, so its tick and position stay as the user
// sees them. The change itself is stored at once and applies wherever the entry is used.
void FilmEditDialog::EditEntry(int kind)
{
    MarkupList* list = List(kind == kKindGenre ? kGenres : kLanguages);
    const int row = list ? list->FirstSelected() : -1;
    if (row < 0)
        return;
    MasterDataEntry group;
    if (!LoadGroupEntry(list->ItemData(row), group) || !EditGroup(group, this) ||
        !ChangeCatalogue([&group](std::string* error) { return SaveGroupEntry(group, error); }))
        return;
    list->SetItemText(row, 0, EscapeMarkup(group.GetDisplayName()));
    list->SetItemImage(row, group.symbol);
}

void FilmEditDialog::Delete()
{
    switch (RememberedTab()) {
    case 1:
        DeleteEntries(kKindGenre);
        break;
    case 2:
        DeleteEntries(kKindLanguage);
        break;
    case 3: {
        MarkupList* list = List(kPersons);
        if (!list || list->SelectedCount() == 0)
            return;
        // Persons are only taken off this film; their entries in the catalogue stay, and the film
        // loses them once the dialog is committed.
        if (UniMessageBoxId(kTextRemovePersons, kOkCancelQuestion) != IDOK)
            return;
        std::vector<int> rows = list->SelectedItems();
        // Highest row first, so that a removal does not shift the rows still to come: with rows 1
        // and 4, row 4 goes first and 1 stays valid. The id is read before its row is deleted.
        std::sort(rows.rbegin(), rows.rend());
        for (int row : rows) {
            const uint32_t id = list->ItemData(row);
            std::erase(m_values.personIds, id);
            list->DeleteItem(row);
        }
        UpdateButtonBar();
        break;
    }
    default:
        break;
    }
}

void FilmEditDialog::DeleteEntries(int kind)
{
    // Every film loses the entries now, this one as stored too: the dialog's own values lose
    // them with their rows, and a Cancel must not leave the stored film naming them.
    if (MarkupList* list = List(kind == kKindGenre ? kGenres : kLanguages); list && DeleteSelectedGroupEntries(list))
        UpdateButtonBar();
}

// --- cover ---------------------------------------------------------------------

void FilmEditDialog::ChooseCover()
{
    // In a Qt file filter ";;" separates the choices, here JPEG files and all files.
    const std::string filter =
        FormatPrintf("%s (*.jpg);;%s (*)", {LoadText(kTextJpegFiles), LoadText(kTextAllFiles)});
    std::string path;
    if (chooseCoverFile) {
        path = chooseCoverFile(this, filter);
    } else {
        path = QFileDialog::getOpenFileName(this, QString(), QString(), QString::fromStdString(filter))
                   .toStdString();
    }
    if (path.empty())
        return;
    QImageReader reader(QString::fromStdString(path));
    // The picture is actually decoded, so a file with a fitting name but other content is refused
    // and the cover so far stays.
    if (reader.read().isNull()) {
        UniMessageBox(FormatPrintf(EditingText(kTextNotAPicture), {EscapeMarkup(path)}), kInformation);
        return;
    }
    // Only the path is noted here; the film receives it when OnOK hands m_values to onCommit.
    m_values.coverPath = path;
    ShowCover();
}

// Clears the path in the working copy after a question. The picture file is not touched here, and
// Cancel keeps the film's cover.
void FilmEditDialog::RemoveCover()
{
    if (m_values.coverPath.empty())
        return;
    if (UniMessageBoxId(kTextRemoveCover, kOkCancelQuestion) != IDOK)
        return;
    m_values.coverPath.clear();
    ShowCover();
}

void FilmEditDialog::ReloadFilmData()
{
    // Reading the controls first brings typed input into m_values; otherwise PutValues at the end
    // would overwrite the fields the reload leaves alone with older values. Invalid input
    // therefore stops the reload too.
    if (!ReadControls() || m_values.onlineId == 0)
        return;
    if (UniMessageBoxId(kTextReload, kOkCancel) != IDOK)
        return;
    // The film as the dialog holds it, for the size check of the reload.
    Film shown;
    shown.number = m_values.number;
    shown.title = m_values.title;
    shown.lentTo = m_values.lentTo;
    shown.onlineId = m_values.onlineId;
    shown.onlineSource = m_values.onlineSource;
    ReloadedFilm reloaded;
    std::string error;
    bool fetched = false;
    // The lambda writes to locals by reference and fetched is read right afterwards, so this call
    // must not return before the lambda has finished.
    RunWhileResponsive(this, [&] { fetched = ReloadFilmOnline(shown, reloaded, &error); });
    if (!fetched) {
        UniMessageBox(error, MB_ICONINFORMATION);
        return;
    }
    // From here the fetched data replaces the working copy. Number, rating, location, owner and
    // the lending details are not taken over and keep what the user entered. Nothing is stored
    // yet: that waits for OnOK.
    const Film& temp = reloaded.film;
    m_reloaded = reloaded.names;
    m_values.title = temp.title;
    m_values.ageRating = temp.ageRating;
    m_values.runningTime = temp.runningTime;
    m_values.year = temp.year;
    m_values.mediumId = temp.mediumId;
    // An empty file name must stay an empty path, which is how the dialog recognises a film
    // without a cover.
    m_values.coverPath = temp.coverFile.empty() ? std::string() : CoverPath(temp.coverFile);
    m_values.genreIds = temp.genreIds;
    m_values.languageIds = temp.languageIds;
    m_values.personIds = temp.personIds;
    m_values.description = temp.description;
    // The combos need refilling before PutValues selects in them: the fetched age rating may
    // belong to another scale and need its extra entry, and the medium is looked up among the
    // current master data.
    FillAgeRatings();
    FillMasterCombo(kMedium, kKindMedium, m_values.mediumId);
    FillCheckList(kGenres, kKindGenre, m_values.genreIds);
    FillCheckList(kLanguages, kKindLanguage, m_values.languageIds);
    FillPersons();
    PutValues();
    UpdateVisibility();
    UpdateButtonBar();
}

// --- events --------------------------------------------------------------------

bool FilmEditDialog::OnCommand(int id, unsigned code, QWidget* control)
{
    switch (id) {
    case kTabs:
        if (auto* tabs = dynamic_cast<TabBar*>(Item(kTabs)))
            SelectTab(tabs->GetCurSel());
        return true;
    case kLent:
        OnLentClicked();
        return true;
    case kChooseCover:
        ChooseCover();
        return true;
    case kRemoveCover:
        RemoveCover();
        return true;
    case kReload:
        ReloadFilmData();
        return true;
    case kAdd:
        Add();
        return true;
    // Comes from the button bar and, as doubleClickCommand, from the lists.
    case kEdit:
        Edit();
        return true;
    case kDelete:
        Delete();
        return true;
    default:
        return TemplateDialog::OnCommand(id, code, control);
    }
}

bool FilmEditDialog::OnMessage(unsigned message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // Any list reports its selection here; which one does not matter, since UpdateButtonBar looks
    // at the list of the current tab.
    if (message == kMsgListSelection) {
        UpdateButtonBar();
        return true;
    }
    return TemplateDialog::OnMessage(message, wParam, lParam, result);
}

bool FilmEditDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true ends the handling, so the cover view itself does not see the double click.
    if (watched == m_cover && event->type() == QEvent::MouseButtonDblClick) {
        ChooseCover();
        return true;
    }
    return TemplateDialog::eventFilter(watched, event);
}

// The dialog closes only when the input is valid and onCommit, if set, accepts it. If onCommit
// returns false, the dialog stays open with all input, and m_values already holds the values just
// read, so the user can correct them and try again.
void FilmEditDialog::OnOK()
{
    if (!ReadControls())
        return;
    if (onCommit && !onCommit(m_values))
        return;
    EndDialog(IDOK);
}
