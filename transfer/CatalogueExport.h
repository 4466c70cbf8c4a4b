#pragma once

#include "platform/Messages.h"

#include <string>

// Publishing the catalogue: every film, person and master-data entry as one JSON file
// (described in docs/json-export.md), and a folder of static HTML pages that read on any
// browser from the file system. Both read the films from the store and the names from
// TheGroupList() and ThePersonList() as they are loaded; names of built-in entries and the
// page texts follow the current interface language. Nothing here changes the catalogue.

// Interface texts of the exports.
constexpr int kTextJsonExportCommand = 61800;
constexpr int kTextHtmlExportCommand = 61801;
constexpr int kTextHtmlFilmList = 61802;
constexpr int kTextHtmlCoverGrid = 61803;
constexpr int kTextHtmlSearch = 61804;
constexpr int kTextHtmlDescription = 61805;
constexpr int kTextExportFailed = 61806;
constexpr int kTextExportDone = 61807;
constexpr int kTextJsonFilter = 61808;
constexpr int kTextHtmlFolderCaption = 61809;
constexpr int kTextHtmlFolderNotEmpty = 61810;

// The JSON format's name and version, written at the top of every file.
inline constexpr const char* kJsonExportFormat = "flimo3-catalogue";
constexpr int kJsonExportVersion = 1;

// The whole catalogue as JSON text (UTF-8, indented). False with error when the store
// could not be read to its end. films receives the number of films.
bool CatalogueJson(std::string& json, int* films, Failure* error);

// Writes CatalogueJson to path: to a temporary file beside it that takes the name only when
// complete, so that a failure leaves an older file of that name as it was and nothing new.
bool ExportJson(const std::string& path, int* films, Failure* error);

// The file names of the HTML export inside its folder.
inline constexpr const char* kHtmlIndex = "index.html";
inline constexpr const char* kHtmlCoverPage = "covers.html";
inline constexpr const char* kHtmlScript = "flimo3.js";
inline constexpr const char* kHtmlStyle = "flimo3.css";
// Films are "films/<id>.html", their cover thumbnails "covers/<id>.jpg".
constexpr int kHtmlThumbnailHeight = 300;

// Text made safe for HTML content and quoted attribute values: & < > " ' escaped.
std::string EscapeHtml(const std::string& text);

// Writes the HTML export into folder: index.html (the table of every film, sorted by title,
// which flimo3.js sorts by a click on a header and filters by the search box), covers.html
// (the cover grid), one page per film and the cover thumbnails (at most 300 pixels high).
// Everything is written into a temporary folder beside it that takes the name only when
// complete. The folder may be missing, empty or an earlier export (which is replaced);
// any other folder is refused, and a failure leaves it as it was.
bool ExportHtml(const std::string& folder, int* films, Failure* error);
