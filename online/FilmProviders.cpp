// The providers of the German and French databases over their flat functions, and the
// choice of a provider by source value.
#include "online/FilmDatabase.h"
#include "online/FilmProvider.h"
#include "online/Tmdb.h"
#include "online/Wikidata.h"
#include "online/Wikidata.h"

namespace {

// One class serves both databases, and m_source picks the function set on each call. The error
// parameters stay unnamed because the flat functions report only success or failure. The caller's
// string is therefore left as it was, and a caller such as ReloadFilmOnline puts in its own
// general text when it is empty.
class XmlDatabaseProvider final : public FilmProvider
{
public:
    explicit XmlDatabaseProvider(int source) : m_source(source) {}

    int Source() const override { return m_source; }

    bool Search(const std::string& query, OnlineResultList& results, std::string*) override
    {
        return m_source == kSourceFrench ? SearchFrench(query, results) : SearchGerman(query, results);
    }

    bool Fetch(uint32_t id, OnlineFilm& entry, bool withCover, std::string*) override
    {
        return m_source == kSourceFrench ? FetchFrench(id, entry, withCover)
                                         : FetchGerman(id, entry, withCover);
    }

    // The leading :: reaches the free function; without it the name would resolve to this member,
    // which would call itself without end.
    void DownloadCover(OnlineFilm& entry) override { ::DownloadCover(entry); }
    bool DownloadBigCover(OnlineFilm& entry) override { return ::DownloadBigCover(entry); }

    std::string CoverFileName(uint32_t id) const override { return ::CoverFileName(id); }
    std::string BigCoverFileName(uint32_t id) const override { return ::BigCoverFileName(id); }

private:
    int m_source;
};

} // namespace

FilmProvider& FilmProviderFor(int source)
{
    // Built on the first call and alive until the program ends, so returned references may be
    // kept.
    static XmlDatabaseProvider german(kSourceGerman);
    static XmlDatabaseProvider french(kSourceFrench);
    if (source < 0)
        source = CurrentOnlineSource();
    switch (source) {
    case kSourceFrench:
        return french;
    case kSourceTmdb:
        return TmdbFilmProvider();
    case kSourceWikidata:
        return WikidataFilmProvider();
    default:
        return german;
    }
}
