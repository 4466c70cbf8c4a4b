/*
 * Exports the film catalogue in two forms: one JSON document, and a folder of static HTML pages
 * with a film table, a cover grid and a page per film. Both take their films from SortedFilms,
 * which refuses a store that could not be read to its end. The output is written under a temporary
 * name beside the target and renamed into place only when complete, so a failure while writing
 * leaves the target as it was. Texts meant for the interface carry its own markup, which is
 * removed before they are escaped for HTML.
 */
#include "transfer/CatalogueExport.h"

#include "catalogue/CatalogueChanges.h"
#include "catalogue/CatalogueStart.h"
#include "catalogue/Film.h"
#include "catalogue/FilmFilter.h"
#include "catalogue/FilmTexts.h"
#include "catalogue/MasterDataList.h"
#include "catalogue/Person.h"
#include "catalogue/PersonList.h"
#include "output/CoverSheet.h"
#include "output/ListPrint.h"
#include "output/PageDocument.h"
#include "platform/MarkupText.h"
#include "platform/TemporaryNames.h"
#include "platform/TextCodec.h"
#include "store/BlockStore.h"
#include "texts/Language.h"
#include "texts/Texts.h"

#include <QByteArray>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Number of the text that serves as title and heading of the index page.
constexpr int kTextAllFilms = 132;

// The bytes are read as UTF-8; invalid sequences become replacement characters instead of raising
// an error.
QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// Stored descriptions break lines with CR LF; the exports use LF alone.
std::string WithLineFeeds(const std::string& text)
{
    // Only a CR directly before an LF is dropped: "a\r\nb" becomes "a\nb", while a lone CR or one
    // at the very end of the text stays.
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            out += text[i];
    return out;
}

// These words are part of the JSON format and do not change with the interface language. A kind
// not listed here is still exported, as "unknown", so that its entry is not lost.
const char* KindWord(int32_t kind)
{
    switch (kind) {
    case kKindGenre:
        return "genre";
    case kKindOwner:
        return "owner";
    case kKindLocation:
        return "location";
    case kKindLanguage:
        return "language";
    case kKindMedium:
        return "medium";
    default:
        return "unknown";
    }
}

// A reference to a master-data entry: its id and display name; null for none, a null name
// for an id that names no entry.
QJsonValue EntryReference(uint32_t id)
{
    if (id == 0)
        return QJsonValue::Null;
    // An entry with id 0 is taken as the answer for an id that was not found. The reference then
    // keeps its id, so a reader can tell a dangling id from no entry at all.
    const MasterDataItem& entry = TheGroupList().FindGroup(id);
    QJsonObject reference{{"id", static_cast<qint64>(id)}};
    reference["name"] = entry.id == 0 ? QJsonValue(QJsonValue::Null) : QJsonValue(Q(entry.displayName));
    return reference;
}

QJsonArray EntryReferences(const IdList& ids)
{
    QJsonArray list;
    for (uint32_t id : ids)
        list.append(EntryReference(id));
    return list;
}

// The film's persons in stored order, each with its role.
QJsonArray PersonReferences(const IdList& ids)
{
    QJsonArray list;
    const PersonList& persons = ThePersonList();
    for (uint32_t id : ids) {
        QJsonObject reference{{"id", static_cast<qint64>(id)}};
        const int index = persons.FindPersonIndex(id);
        // A person missing from the list stays in the array with null name and role, which keeps
        // the number and order of the film's persons.
        if (index < 0) {
            reference["name"] = QJsonValue::Null;
            reference["role"] = QJsonValue::Null;
        } else {
            const PersonEntry& person = persons.Entries()[static_cast<size_t>(index)];
            reference["name"] = Q(person.name);
            // There are two words only: every role other than director is exported as "actor".
            reference["role"] = person.role == kRoleDirector ? "director" : "actor";
        }
        list.append(reference);
    }
    return list;
}

// Ids of master data and persons become small objects that carry the name as well, so a reader
// need not look them up in the document's other arrays. The order of the assignments has no effect
// on the output, because QJsonObject keeps its keys sorted.
QJsonObject FilmObject(const Film& film)
{
    QJsonObject o;
    o["id"] = static_cast<qint64>(film.id);
    o["number"] = Q(film.number);
    o["title"] = Q(film.title);
    o["year"] = film.year;
    o["runningTime"] = film.runningTime;
    o["ageRating"] = film.ageRating;
    o["ageRatingText"] = Q(AgeRatingText(film.ageRating));
    o["rating"] = film.rating;
    o["medium"] = EntryReference(film.mediumId);
    o["owner"] = EntryReference(film.ownerId);
    o["location"] = EntryReference(film.locationId);
    o["genres"] = EntryReferences(film.genreIds);
    o["languages"] = EntryReferences(film.languageIds);
    o["persons"] = PersonReferences(film.personIds);
    o["ean"] = Q(film.ean);
    o["description"] = Q(WithLineFeeds(film.description));
    o["addedDate"] = Q(film.addedDate.FormatIso());
    o["lentDate"] = Q(film.lentDate.FormatIso());
    o["lentTo"] = Q(film.lentTo);
    o["onlineId"] = film.onlineId;
    o["onlineSource"] = film.onlineSource;
    o["coverFile"] = Q(film.coverFile);
    o["bigCoverFile"] = Q(film.bigCoverFile);
    return o;
}

// Every film of the store, by title (without regard to case), then by id.
bool SortedFilms(std::vector<Film>& films, Failure* error)
{
    films.clear();
    // A program folder without a store holds no films yet.
    if (struct stat st; ::stat(TheStore().GetPath().c_str(), &st) != 0 && errno == ENOENT)
        return true;
    // A read that breaks off fails the export instead of passing for a smaller catalogue. The list
    // then holds just the films read so far, so callers must not use it after false.
    if (!ForEachFilm([&films](const Film& film) { films.push_back(film); })) {
        if (error)
            *error = {"the catalogue could not be read to its end", StoreUnreadMessage()};
        return false;
    }
    // Pairs of lower-case title and position in films; the title is converted once per film
    // instead of in every comparison.
    std::vector<std::pair<std::string, size_t>> order;
    order.reserve(films.size());
    for (size_t i = 0; i < films.size(); ++i)
        order.emplace_back(LowerUtf8(films[i].title), i);
    // Titles are compared byte by byte, not by the rules of a language. The id settles equal
    // titles, so "Alien" with id 7 comes after "alien" with id 3 and repeated exports keep the
    // same order.
    std::sort(order.begin(), order.end(), [&films](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : films[a.second].id < films[b.second].id;
    });
    std::vector<Film> sorted;
    sorted.reserve(films.size());
    // The films are moved, not copied. That works because each position occurs once in order and
    // the sort, which still looks into films, is finished.
    for (const auto& entry : order)
        sorted.push_back(std::move(films[entry.second]));
    films = std::move(sorted);
    return true;
}

// Builds both texts of a failure: a plain one with path and reason as they are, and the interface
// text, where both are escaped so that characters in a file name are not taken for markup. It
// states that nothing was written, so it suits only failures that leave the target unchanged.
Failure WriteFailure(const std::string& path, const std::string& reason)
{
    return {path + ": " + reason + " (nothing was written)",
            FormatText(kTextExportFailed, EscapeMarkup(path), EscapeMarkup(reason))};
}

// Must be called directly after the failed call, before another library call can change errno.
std::string ErrnoText()
{
    return std::strerror(errno);
}

// A single write may take only part of the bytes, so the loop goes on from where the last one
// stopped. A call interrupted by a signal is repeated; a result of 0 counts as failure, which
// keeps the loop from running forever.
bool WriteAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Writes a new file (refusing one that exists) and flushes it to the disk.
bool WriteNewFile(const std::string& path, const std::string& bytes, std::string& reason)
{
    // O_EXCL makes the check for an existing file and its creation one step, so two exports cannot
    // both get the same name. After a later failure the partial file stays; removing it is up to
    // the caller.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        reason = ErrnoText();
        return false;
    }
    const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    // The reason is taken before close, which may set errno itself.
    if (!written)
        reason = ErrnoText();
    // Close can report a write error too. It counts only when everything before it went well, so
    // that the first reason is kept.
    if (::close(fd) != 0 && written) {
        reason = ErrnoText();
        return false;
    }
    return written;
}

// The folder part of a path with its "/" (empty for a bare name) and the last name.
void SplitPath(const std::string& path, std::string& folder, std::string& name)
{
    // Slashes at the end are cut off first, otherwise the name would be empty and temporary names
    // would lie inside the folder instead of beside it: "/tmp/out/" gives "/tmp/" and "out". A
    // lone "/" is left as it is.
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    const size_t slash = trimmed.find_last_of('/');
    folder = slash == std::string::npos ? std::string() : trimmed.substr(0, slash + 1);
    name = slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

// A name beside the target that nothing else uses: ".<name>.<what>-<host>-<pid>-<n>".
std::string SideName(const std::string& folder, const std::string& name, const char* what, int attempt)
{
    // The name stays in the target's folder because rename works only within one file system.
    // "/x/films.json" with "part" and attempt 0 gives "/x/.films.json.part-", then the owner tag
    // and "-0"; the leading dot hides it from plain listings.
    return folder + "." + name + "." + what + "-" + TemporaryOwnerTag() + "-" + std::to_string(attempt);
}

bool Exists(const std::string& path)
{
    // lstat does not follow links, so a symbolic link with a missing target also counts as a taken
    // name.
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// ---- HTML ------------------------------------------------------------------------------

const char* const kScript = R"JS(// Sorting and filtering of the film table. The rows are part of the page; this script
// only reorders and hides them, so the page reads without it as well.
(function () {
  'use strict';
  var table = document.getElementById('films');
  if (!table || !table.tBodies.length) return;
  var body = table.tBodies[0];
  var rows = Array.prototype.slice.call(body.rows);
  var headers = table.tHead.rows[0].cells;
  var search = document.getElementById('search');
  var count = document.getElementById('count');
  var sortColumn = -1;
  var ascending = true;
  var i;

  for (i = 0; i < rows.length; i++) {
    rows[i].setAttribute('data-position', String(i));
    rows[i].setAttribute('data-text', rows[i].textContent.toLowerCase());
  }

  function sortKey(row, column) {
    var cell = row.cells[column];
    var value = cell.getAttribute('data-sort');
    return value !== null ? value : cell.textContent.toLowerCase();
  }

  function sortBy(column) {
    var numeric = headers[column].getAttribute('data-type') === 'number';
    ascending = column === sortColumn ? !ascending : true;
    sortColumn = column;
    rows.sort(function (a, b) {
      var x = sortKey(a, column);
      var y = sortKey(b, column);
      var order = numeric ? Number(x) - Number(y) : x.localeCompare(y);
      if (!ascending) order = -order;
      return order || Number(a.getAttribute('data-position')) - Number(b.getAttribute('data-position'));
    });
    for (var k = 0; k < rows.length; k++) body.appendChild(rows[k]);
    for (var h = 0; h < headers.length; h++) {
      if (h === column) headers[h].setAttribute('aria-sort', ascending ? 'ascending' : 'descending');
      else headers[h].removeAttribute('aria-sort');
    }
  }

  function filter() {
    var words = search.value.toLowerCase().split(/\s+/).filter(function (w) { return w.length > 0; });
    var shown = 0;
    for (var r = 0; r < rows.length; r++) {
      var text = rows[r].getAttribute('data-text');
      var match = words.every(function (w) { return text.indexOf(w) >= 0; });
      rows[r].hidden = !match;
      if (match) shown++;
    }
    if (count) count.textContent = shown + ' / ' + rows.length;
  }

  for (i = 0; i < headers.length; i++) {
    var button = headers[i].querySelector('button');
    if (!button) continue;
    button.disabled = false;
    button.addEventListener('click', (function (column) {
      return function () { sortBy(column); };
    })(i));
  }
  if (search) {
    search.hidden = false;
    search.addEventListener('input', filter);
    filter();
  }
})();
)JS";

// The ids and class names here must match those written by IndexPage, CoverPage and FilmPage. The
// pre-wrap rule makes the line feeds of a description visible, and the rules on aria-sort draw the
// arrow for the column the script sorted by.
const char* const kStyle = R"CSS(/* The pages of the HTML export: readable on a desktop and on a phone. */
body { font-family: sans-serif; margin: 0 auto; max-width: 72em; padding: 0.5em 1em; color: #222; background: #fff; }
nav a { margin-right: 1em; }
h1 { font-size: 1.5em; }
#search { font-size: 1em; padding: 0.4em; width: 100%; max-width: 30em; box-sizing: border-box; margin: 0.5em 0; }
.table { overflow-x: auto; }
table { border-collapse: collapse; width: 100%; }
th, td { text-align: left; padding: 0.3em 0.5em; border-bottom: 1px solid #ddd; vertical-align: top; }
th button { font: inherit; font-weight: bold; border: none; background: none; padding: 0; cursor: pointer; color: inherit; }
th button:disabled { cursor: default; }
th[aria-sort="ascending"] button::after { content: " \25B2"; }
th[aria-sort="descending"] button::after { content: " \25BC"; }
tr[hidden] { display: none; }
.grid { display: flex; flex-wrap: wrap; gap: 1em; padding: 0; list-style: none; }
.grid li { width: 150px; }
.grid img { max-width: 150px; max-height: 225px; display: block; }
.grid .nocover { width: 150px; height: 200px; background: #eee; }
.film img { float: right; max-width: 45%; height: auto; margin: 0 0 1em 1em; }
.film dl { display: grid; grid-template-columns: max-content 1fr; gap: 0.2em 1em; }
.film dt { font-weight: bold; }
.film dd { margin: 0; }
.description { white-space: pre-wrap; clear: both; }
)CSS";

// Goes into the lang attribute of the pages and the "language" field of the JSON document. Any
// language without a case of its own is given as German.
const char* LanguageTag()
{
    switch (CurrentLanguage()) {
    case kDutch:
        return "nl";
    case kEnglish:
        return "en";
    case kFrench:
        return "fr";
    default:
        return "de";
    }
}

// A column of the film list as plain text (the text the film list and its print show).
std::string ColumnText(const Film& film, FilmColumn kind)
{
    // The result is plain text without markup, so it must still pass through EscapeHtml before it
    // goes into a page.
    return UnescapeMarkup(PrintableListCell(FilmFieldText(film, kind, TextForm::List)));
}

// Leaves the head element open, so that IndexPage can add its script; each caller has to close it.
// The parameter up is the way back to the export's root: empty for pages in the root, "../" for
// those in "films/".
std::string PageStart(const std::string& title, const std::string& up)
{
    return std::string("<!DOCTYPE html>\n<html lang=\"") + LanguageTag() +
           "\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
           EscapeHtml(title) + "</title>\n<link rel=\"stylesheet\" href=\"" + up + kHtmlStyle + "\">\n";
}

std::string Navigation(const std::string& up)
{
    return "<nav><a href=\"" + up + kHtmlIndex + "\">" + EscapeHtml(LoadText(kTextHtmlFilmList)) + "</a><a href=\"" +
           up + kHtmlCoverPage + "\">" + EscapeHtml(LoadText(kTextHtmlCoverGrid)) + "</a></nav>\n";
}

// The name is made from the id, not the title, so it needs no escaping and films of the same title
// get separate pages. The folder must be one that WriteHtmlFiles creates.
std::string FilmPageName(const Film& film)
{
    return "films/" + std::to_string(film.id) + ".html";
}

std::string ThumbnailName(const Film& film)
{
    return "covers/" + std::to_string(film.id) + ".jpg";
}

// A numeric column gets data-type="number" in its header, which makes the script compare its cells
// as numbers.
struct TableColumn
{
    FilmColumn kind;
    bool numeric;
};

// The order here is the order of the table's columns. A further numeric column also needs a branch
// in IndexPage that writes data-sort; without it the script would try to read the displayed text
// as a number.
const TableColumn kTableColumns[] = {
    {FilmColumn::Title, false}, {FilmColumn::Year, true},   {FilmColumn::Director, false}, {FilmColumn::Genre, false},
    {FilmColumn::Medium, false}, {FilmColumn::Rating, true}, {FilmColumn::Lent, false},
};

std::string IndexPage(const std::vector<Film>& films)
{
    const std::string title = LoadText(kTextAllFilms);
    // The script looks up the table as soon as it runs; defer delays that until the page has been
    // parsed.
    std::string html = PageStart(title, "") + "<script src=\"" + kHtmlScript + "\" defer></script>\n</head>\n<body>\n" +
                       Navigation("") + "<h1>" + EscapeHtml(title) + "</h1>\n";
    const std::string search = EscapeHtml(LoadText(kTextHtmlSearch));
    // The search field starts hidden, and the header buttons below start disabled. The script
    // enables them, so without scripting the page shows no controls that do nothing.
    html += "<input type=\"search\" id=\"search\" placeholder=\"" + search + "\" aria-label=\"" + search +
            "\" hidden>\n<p id=\"count\" aria-live=\"polite\"></p>\n";
    html += "<div class=\"table\">\n<table id=\"films\">\n<thead>\n<tr>";
    for (const TableColumn& column : kTableColumns)
        html += std::string("<th") + (column.numeric ? " data-type=\"number\"" : "") +
                "><button type=\"button\" disabled>" +
                EscapeHtml(LoadText(FilmColumnOf(static_cast<int>(column.kind)).headerText)) + "</button></th>";
    html += "</tr>\n</thead>\n<tbody>\n";
    for (const Film& film : films) {
        html += "<tr>";
        for (const TableColumn& column : kTableColumns) {
            // Year and rating carry their raw number in data-sort, because the shown text may be
            // formatted differently. For the other columns the script sorts by the lower-case cell
            // text.
            const std::string text = EscapeHtml(ColumnText(film, column.kind));
            if (column.kind == FilmColumn::Title)
                html += "<td><a href=\"" + FilmPageName(film) + "\">" + text + "</a></td>";
            else if (column.kind == FilmColumn::Year)
                html += "<td data-sort=\"" + std::to_string(film.year) + "\">" + text + "</td>";
            else if (column.kind == FilmColumn::Rating)
                html += "<td data-sort=\"" + std::to_string(film.rating) + "\">" + text + "</td>";
            else
                html += "<td>" + text + "</td>";
        }
        html += "</tr>\n";
    }
    html += "</tbody>\n</table>\n</div>\n</body>\n</html>\n";
    return html;
}

// hasCover runs parallel to films: the same index means the same film. A film without a thumbnail
// gets an empty box of fixed size, which keeps the grid even.
std::string CoverPage(const std::vector<Film>& films, const std::vector<bool>& hasCover)
{
    const std::string title = LoadText(kTextHtmlCoverGrid);
    std::string html = PageStart(title, "") + "</head>\n<body>\n" + Navigation("") + "<h1>" + EscapeHtml(title) +
                       "</h1>\n<ul class=\"grid\">\n";
    for (size_t i = 0; i < films.size(); ++i) {
        const Film& film = films[i];
        const std::string name = EscapeHtml(film.title);
        html += "<li><a href=\"" + FilmPageName(film) + "\">";
        if (hasCover[i])
            html += "<img src=\"" + ThumbnailName(film) + "\" alt=\"" + name + "\" loading=\"lazy\">";
        else
            html += "<div class=\"nocover\"></div>";
        html += name + "</a></li>\n";
    }
    html += "</ul>\n</body>\n</html>\n";
    return html;
}

std::string FilmPage(const Film& film, bool hasCover)
{
    std::string html = PageStart(film.title, "../") + "</head>\n<body class=\"film\">\n" + Navigation("../") + "<h1>" +
                       EscapeHtml(film.title) + "</h1>\n";
    if (hasCover)
        html += "<img src=\"../" + ThumbnailName(film) + "\" alt=\"" + EscapeHtml(film.title) + "\">\n";
    html += "<dl>\n";
    for (const DetailsLine& line : FilmDetailsLines(film)) {
        // The details lines come with interface markup, which is removed here; otherwise
        // EscapeHtml would escape it a second time and the page would show the escapes.
        const std::string text = UnescapeMarkup(line.text);
        // The first tab parts label and value, and colons and spaces at the label's end are
        // dropped: "Year:\t1999" becomes "Year" and "1999". A line without a tab is all value,
        // under an empty label.
        const size_t tab = text.find('\t');
        std::string label = tab == std::string::npos ? std::string() : text.substr(0, tab);
        const std::string value = tab == std::string::npos ? text : text.substr(tab + 1);
        while (!label.empty() && (label.back() == ':' || label.back() == ' '))
            label.pop_back();
        if (value.empty())
            continue;
        html += "<dt>" + EscapeHtml(label) + "</dt><dd>" + EscapeHtml(value) + "</dd>\n";
    }
    // The rating is added separately after the details lines, and left out when its list text is
    // empty.
    const std::string rating = ColumnText(film, FilmColumn::Rating);
    if (!rating.empty())
        html += "<dt>" + EscapeHtml(LoadText(FilmColumnOf(static_cast<int>(FilmColumn::Rating)).headerText)) +
                "</dt><dd>" + EscapeHtml(rating) + "</dd>\n";
    html += "</dl>\n";
    const std::string description = WithLineFeeds(film.description);
    if (!description.empty())
        html += "<h2>" + EscapeHtml(LoadText(kTextHtmlDescription)) + "</h2>\n<p class=\"description\">" +
                EscapeHtml(description) + "</p>\n";
    html += "</body>\n</html>\n";
    return html;
}

// The cover as a JPEG of at most 300 pixels high (and 600 wide); false when the film has no
// readable cover.
bool WriteThumbnail(const Film& film, const std::string& path)
{
    const std::string cover = CoverPicturePath(film);
    if (cover.empty())
        return false;
    QImage picture = LoadPicture(cover, 3000);
    if (picture.isNull())
        return false;
    // Larger pictures are fitted into a box of 600 by 300 with their proportions kept: 1000 by
    // 1500 becomes 200 by 300, and 1800 by 300 becomes 600 by 100. Smaller ones are not enlarged.
    if (picture.height() > kHtmlThumbnailHeight || picture.width() > 2 * kHtmlThumbnailHeight)
        picture = picture.scaled(2 * kHtmlThumbnailHeight, kHtmlThumbnailHeight, Qt::KeepAspectRatio,
                                 Qt::SmoothTransformation);
    // JPEG has no transparency, so the picture is made opaque before it is saved.
    if (picture.hasAlphaChannel())
        picture = picture.convertToFormat(QImage::Format_RGB32);
    return picture.save(QString::fromStdString(path), "JPEG", 85);
}

// True for a folder the HTML export may replace: an earlier export (index.html and
// flimo3.js in it).
bool IsEarlierExport(const std::string& folder)
{
    // Both files must be present as regular files; a folder that merely contains some index.html
    // is not taken for an export.
    struct stat st;
    return ::stat((folder + "/" + kHtmlIndex).c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::stat((folder + "/" + kHtmlScript).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// root must end in "/" and be a new, empty folder, since neither mkdir nor WriteNewFile accepts a
// name that exists. On failure the files written so far stay, and ExportHtml removes the whole
// folder.
bool WriteHtmlFiles(const std::string& root, const std::vector<Film>& films, std::string& reason)
{
    for (const char* sub : {"films", "covers"})
        if (::mkdir((root + sub).c_str(), 0755) != 0) {
            reason = ErrnoText();
            return false;
        }
    std::vector<bool> hasCover(films.size(), false);
    for (size_t i = 0; i < films.size(); ++i) {
        // Each thumbnail is made before the pages, which show a picture only if this succeeded. A
        // film without a readable cover therefore does not fail the export.
        hasCover[i] = WriteThumbnail(films[i], root + ThumbnailName(films[i]));
        if (!WriteNewFile(root + FilmPageName(films[i]), FilmPage(films[i], hasCover[i]), reason))
            return false;
    }
    return WriteNewFile(root + kHtmlScript, kScript, reason) && WriteNewFile(root + kHtmlStyle, kStyle, reason) &&
           WriteNewFile(root + kHtmlCoverPage, CoverPage(films, hasCover), reason) &&
           WriteNewFile(root + kHtmlIndex, IndexPage(films), reason);
}

void RemoveTree(const std::string& path)
{
    // Errors are ignored: this only clears away leftovers, and a problem here must not replace the
    // actual result.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

} // namespace

// Quotes are escaped too, so the result fits into attribute values as well as text. Going byte by
// byte does not harm UTF-8, whose multi-byte characters contain no ASCII bytes. Text that is
// already escaped would be escaped again: "&lt;" becomes "&amp;lt;".
std::string EscapeHtml(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// On failure json and films are left untouched and error is filled by SortedFilms; films and error
// may be null.
bool CatalogueJson(std::string& json, int* films, Failure* error)
{
    std::vector<Film> list;
    if (!SortedFilms(list, error))
        return false;
    // The document lists films by id, replacing the title order, so a changed title does not move
    // a film within the output.
    std::sort(list.begin(), list.end(), [](const Film& a, const Film& b) { return a.id < b.id; });
    QJsonArray entries;
    for (const MasterDataItem& entry : TheGroupList().Entries())
        entries.append(QJsonObject{{"id", static_cast<qint64>(entry.id)},
                                   {"kind", KindWord(entry.kind)},
                                   {"name", Q(entry.name)},
                                   {"displayName", Q(entry.displayName)},
                                   {"symbol", entry.symbol},
                                   {"textId", entry.textId}});
    QJsonArray persons;
    for (const PersonEntry& person : ThePersonList().Entries())
        persons.append(QJsonObject{{"id", static_cast<qint64>(person.id)},
                                   {"role", person.role == kRoleDirector ? "director" : "actor"},
                                   {"name", Q(person.name)},
                                   {"favourite", person.favourite}});
    QJsonArray filmArray;
    for (const Film& film : list)
        filmArray.append(FilmObject(film));
    const QJsonObject root{{"format", kJsonExportFormat},
                           {"version", kJsonExportVersion},
                           {"language", LanguageTag()},
                           {"masterData", entries},
                           {"persons", persons},
                           {"films", filmArray}};
    json = QJsonDocument(root).toJson(QJsonDocument::Indented).toStdString();
    if (films)
        *films = static_cast<int>(list.size());
    return true;
}

// films is set as soon as the document is built, so it can hold a count even if writing fails
// afterwards.
bool ExportJson(const std::string& path, int* films, Failure* error)
{
    std::string json;
    if (!CatalogueJson(json, films, error))
        return false;
    std::string folder, name;
    SplitPath(path, folder, name);
    std::string reason;
    // Only a taken temporary name leads to another attempt; any other error ends the loop, since a
    // different number would not help.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string temporary = SideName(folder, name, "part", attempt);
        if (!WriteNewFile(temporary, json, reason)) {
            if (errno == EEXIST)
                continue;
            ::unlink(temporary.c_str());
            break;
        }
        // The bytes are already flushed to the disk at this point. The rename replaces an existing
        // file in one step, so readers see either the old document or the complete new one.
        if (::rename(temporary.c_str(), path.c_str()) != 0) {
            reason = ErrnoText();
            ::unlink(temporary.c_str());
            break;
        }
        return true;
    }
    if (reason.empty())
        reason = "no free temporary name";
    if (error)
        *error = WriteFailure(path, reason);
    return false;
}

// Works in four stages: check the target, read the films, build the whole export in a temporary
// folder, then swap the folders. The target is not changed before the swap.
bool ExportHtml(const std::string& path, int* films, Failure* error)
{
    std::string folder, name;
    SplitPath(path, folder, name);
    const std::string target = folder + name;
    const auto fail = [&](const std::string& reason) {
        if (error)
            *error = WriteFailure(path, reason);
        return false;
    };
    bool replace = false;
    struct stat st;
    // A path that does not exist passes without further checks and is created by the final rename.
    if (::stat(target.c_str(), &st) == 0) {
        if (!S_ISDIR(st.st_mode))
            return fail("not a folder");
        std::error_code ec;
        const bool empty = std::filesystem::is_empty(target, ec);
        if (ec)
            return fail(ec.message());
        if (!empty && !IsEarlierExport(target)) {
            if (error)
                *error = {path + ": the folder is neither empty nor an earlier export (nothing was written)",
                          FormatText(kTextHtmlFolderNotEmpty, EscapeMarkup(path))};
            return false;
        }
        // Only a filled folder has to be moved away; an empty one can be overwritten by renaming
        // another folder onto it.
        replace = !empty;
    }
    std::vector<Film> list;
    if (!SortedFilms(list, error))
        return false;
    std::string temporary;
    // The loop ends with a created folder and its name in temporary, or with an empty name after
    // 100 taken ones. mkdir fails on an existing name, so the folder surely belongs to this run.
    for (int attempt = 0; attempt < 100 && temporary.empty(); ++attempt) {
        temporary = SideName(folder, name, "part", attempt);
        if (::mkdir(temporary.c_str(), 0755) == 0)
            break;
        if (errno != EEXIST)
            return fail(ErrnoText());
        temporary.clear();
    }
    if (temporary.empty())
        return fail("no free temporary name");
    std::string reason;
    if (!WriteHtmlFiles(temporary + "/", list, reason)) {
        RemoveTree(temporary);
        return fail(reason);
    }
    // An earlier export is put aside first and removed once the new one has its name; an
    // empty folder is replaced by the rename itself.
    std::string aside;
    if (replace) {
        // Looks for a free name for the earlier export; aside stays empty when there is nothing to
        // replace, and the steps below use that as their sign.
        for (int attempt = 0; attempt < 100 && aside.empty(); ++attempt) {
            aside = SideName(folder, name, "old", attempt);
            if (Exists(aside))
                aside.clear();
        }
        if (aside.empty() || ::rename(target.c_str(), aside.c_str()) != 0) {
            // The reason is fetched before RemoveTree, whose file operations can change errno.
            reason = aside.empty() ? "no free temporary name" : ErrnoText();
            RemoveTree(temporary);
            return fail(reason);
        }
    }
    // From the moment the earlier export was put aside until this rename, nothing stands under the
    // target's name. If the rename fails, the earlier export is given its name back.
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        reason = ErrnoText();
        if (!aside.empty())
            ::rename(aside.c_str(), target.c_str());
        RemoveTree(temporary);
        return fail(reason);
    }
    // The new export is in place by now, so a failure to remove the old folder does not change the
    // result.
    if (!aside.empty())
        RemoveTree(aside);
    // Unlike in ExportJson, the count is set only after the export has fully succeeded.
    if (films)
        *films = static_cast<int>(list.size());
    return true;
}
