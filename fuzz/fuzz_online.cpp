// The answers of one online film database (FLIMO_FUZZ_SOURCE: 0 German, 1 French, 2 TMDb,
// 3 Wikidata with Commons and the barcode lookup) over any bytes: the search reader, the
// film reader and the takeover of what was read into a film of a scratch catalogue, which
// must then store and read back.
#include "catalogue/CatalogueStart.h"
#include "catalogue/Film.h"
#include "catalogue/Folders.h"
#include "catalogue/MasterDataEntry.h"
#include "catalogue/MasterDataList.h"
#include "catalogue/PersonList.h"
#include "FuzzSupport.h"
#include "online/BarcodeLookup.h"
#include "online/FilmDatabase.h"
#include "online/Takeover.h"
#include "online/Tmdb.h"
#include "online/Wikidata.h"
#include "online/XmlElementList.h"
#include "platform/TextCodec.h"

namespace {

// A catalogue with the built-in master data, put back before every input.
struct ScratchCatalogue
{
    std::string storePath;
    std::string bytes;

    ScratchCatalogue()
    {
        fuzz::QuietMessages();
        SetProgramFolder(fuzz::ScratchFolder() + "programm");
        EnsureFolders();
        storePath = DataPath("flimo3.vdt");
        TheStore().SetPath(storePath);
        TheStore().DeleteStoreFile();
        PrepareCatalogue();
        TheStore().Close();
        bytes = fuzz::ReadFile(storePath);
    }
    void Reset() const
    {
        TheStore().DeleteStoreFile();
        fuzz::WriteFile(storePath, bytes);
        TheGroupList().LoadGroups();
        ThePersonList().LoadPersons();
    }
};

void CheckTexts(const OnlineFilm& entry)
{
    for (const std::string* text : {&entry.title, &entry.originalTitle, &entry.description, &entry.country,
                                    &entry.coverLink, &entry.bigCoverLink, &entry.ean})
        if (!IsValidUtf8(*text))
            fuzz::Fail("a text read is not UTF-8");
}

// Takes the entry over into a new film and stores it.
void TakeOver(const OnlineFilm& entry)
{
    Film film;
    film.number.assign(1, '1'); // a string literal here trips a false GCC 12 -Wrestrict warning
    if (!OnlineFilmFits(film, entry))
        return;
    ApplyOnlineFilm(film, entry);
    if (!film.Insert(true))
        fuzz::Fail("a film that fits was not stored");
    Film back;
    if (!back.Load(film.id) || back.title != film.title || back.description != film.description ||
        back.personIds != film.personIds || back.genreIds != film.genreIds || back.languageIds != film.languageIds)
        fuzz::Fail("the film taken over reads back differently");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const ScratchCatalogue catalogue;
    const std::string answer(reinterpret_cast<const char*>(data), size);
    catalogue.Reset();

    OnlineResultList results;
    OnlineFilm entry;
#if FLIMO_FUZZ_SOURCE == 2
    int pages = 0;
    ReadTmdbSearch(answer, results, &pages);
    if (pages < 0)
        fuzz::Fail("a negative page count");
    // Every rating system: a code of the system's range or none.
    for (int system = 0; system < 5; ++system) {
        ReadTmdbFilm(answer, 4711, system, entry);
        if (entry.ageRating < 0 || entry.ageRating > 29 || entry.actors.size() > 15)
            fuzz::Fail("an age rating outside the codes or too many actors");
    }
    const bool read = ReadTmdbFilm(answer, 4711, 0, entry);
    SetTmdbPictureLinks(entry, ReadTmdbImageBase(answer));
#elif FLIMO_FUZZ_SOURCE == 1
    XmlElementList elements;
    elements.Read(answer);
    int first = 0, last = 0;
    elements.FindBlock("titres", first, last);
    ReadFrenchSearch(answer, results);
    const bool read = ReadFrenchFilm(answer, 4711, entry);
#elif FLIMO_FUZZ_SOURCE == 3
    // The same bytes as every Wikidata, Commons and lookup answer; the scale follows the size.
    WikidataReading reading;
    reading.language = "de";
    reading.ageRatingSystem = size % 2 == 0 ? 0 : 2;
    reading.genreKnown = [](const std::string& name) {
        IdList ids;
        MatchMasterEntries({name}, kKindGenre, false, ids);
        return !ids.empty();
    };
    std::vector<std::string> ids;
    ReadWikidataSearchIds(answer, ids);
    ids.push_back("Q4711");
    ReadWikidataSearchHits(answer, ids, reading, results);
    WikidataReferences refs;
    const bool read = ReadWikidataFilm(answer, 4711, reading, entry, refs);
    if (read && !ApplyWikidataLabels(answer, refs, reading, entry))
        fuzz::Fail("an answer read as a film was not read for its labels");
    if (refs.cast.size() > WikidataReferences::kMaxCast)
        fuzz::Fail("more cast members than the limit");
    for (const auto* list : {&entry.actors, &entry.directors, &entry.genres, &entry.languages})
        for (const std::string& text : *list)
            if (!IsValidUtf8(text))
                fuzz::Fail("a name read is not UTF-8");
    std::string artist, licence, product;
    ReadCommonsCredit(answer, artist, licence);
    if (ReadProductTitle(answer, product) && !IsValidUtf8(CleanProductTitle(product)))
        fuzz::Fail("a cleaned product title is not UTF-8");
    if (!IsValidUtf8(artist) || !IsValidUtf8(licence))
        fuzz::Fail("a picture credit is not UTF-8");
    for (char c : CommonsFilePath(refs.poster, 500))
        if (static_cast<unsigned char>(c) >= 0x80 || c == ' ')
            fuzz::Fail("a picture path is not percent-encoded");
#else
    ReadGermanSearch(answer, results);
    ReadGermanFilm(answer, 4711, entry);
    const bool read = true;
#endif
    if (results.count < 0 || results.count > OnlineResultList::kMax)
        fuzz::Fail("a result count outside the list");
    for (int i = 0; i < results.count; ++i)
        CheckTexts(results.entries[static_cast<size_t>(i)]);
    CheckTexts(entry);

    std::string host, path;
    CoverRequest(entry.coverLink, "http://127.0.0.1:8470", host, path);
    CoverRequest(entry.bigCoverLink, "http://127.0.0.1:8470", host, path);

    if (read)
        TakeOver(entry);
    if (results.count > 0)
        TakeOver(results.entries[0]);
    return 0;
}
