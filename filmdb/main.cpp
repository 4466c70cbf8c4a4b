// filmdb-server: the stand-in for the online film databases. Answers the German
// database's search and film requests ("partner/lindenkontor/xml.php"), the French
// database's ("apis/ext/jly/search.php5", "apis/ext/jly/dvd.php5"), the cover pictures
// ("covers/ID.jpg", "covers/ID-big.jpg"), TMDb's requests (see TmdbAnswers.h) and
// Wikidata's, Commons' and the barcode lookup's requests (see WikidataAnswers.h) from a
// catalogue file.
//
//   filmdb-server --port N --catalogue FILE [--bind ADDRESS]
//
// Port 0 picks a free port. The port is printed as the first line on stdout once the server
// listens.

#include "filmdb/CoverPainter.h"
#include "filmdb/FilmCatalogue.h"
#include "filmdb/TmdbAnswers.h"
#include "filmdb/WikidataAnswers.h"
#include "platform/TextCodec.h"

#include <cstdio>
#include <cstdlib>
#include <httplib.h>
#include <iostream>
#include <QGuiApplication>
#include <string>

namespace {

int Fail(const std::string& message)
{
    std::cerr << "filmdb-server: " << message << std::endl;
    return 2;
}

uint32_t IdParam(const httplib::Request& req, const char* name)
{
    const std::string text = req.get_param_value(name);
    char* end = nullptr;
    const unsigned long v = std::strtoul(text.c_str(), &end, 10);
    return text.empty() || *end != 0 || v > UINT32_MAX ? 0 : static_cast<uint32_t>(v);
}

// The server's address as the client named it, for the links in the answers.
std::string HostOf(const httplib::Request& req, const std::string& fallback)
{
    const std::string host = req.get_header_value("Host");
    for (char c : host)
        if (!(isalnum(static_cast<unsigned char>(c)) || c == '.' || c == ':' || c == '-' || c == '[' ||
              c == ']'))
            return fallback;
    return host.empty() ? fallback : host;
}

} // namespace

int main(int argc, char** argv)
{
    std::string catalogueFile;
    std::string bindAddress = "127.0.0.1";
    int port = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc)
            return Fail("usage: filmdb-server --port N --catalogue FILE [--bind ADDRESS]");
        if (a == "--port")
            port = std::atoi(argv[++i]);
        else if (a == "--catalogue")
            catalogueFile = argv[++i];
        else if (a == "--bind")
            bindAddress = argv[++i];
        else
            return Fail("unknown option " + a);
    }
    if (port < 0 || port > 65535 || catalogueFile.empty())
        return Fail("usage: filmdb-server --port N --catalogue FILE [--bind ADDRESS]");

    FilmCatalogue catalogue;
    std::string error;
    if (!catalogue.Load(catalogueFile, error))
        return Fail(error);

    // Fonts for the covers; no window system is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    httplib::Server server;
    std::string self;
    server.Get("/partner/lindenkontor/xml.php", [&](const httplib::Request& req, httplib::Response& res) {
        const std::string action = req.get_param_value("a");
        std::string body;
        if (action == "src")
            body = catalogue.GermanSearch(DecodeText(req.get_param_value("q")));
        else if (action == "get")
            body = catalogue.GermanFilm(IdParam(req, "uid"), HostOf(req, self));
        res.set_content(body, "text/xml; charset=windows-1252");
    });
    server.Get("/apis/ext/jly/search.php5", [&](const httplib::Request& req, httplib::Response& res) {
        res.set_content(catalogue.FrenchSearch(DecodeText(req.get_param_value("title"))),
                        "text/xml; charset=UTF-8");
    });
    server.Get("/apis/ext/jly/dvd.php5", [&](const httplib::Request& req, httplib::Response& res) {
        res.set_content(catalogue.FrenchFilm(IdParam(req, "id"), HostOf(req, self)),
                        "text/xml; charset=UTF-8");
    });
    AddWikidataAnswers(server, catalogue);
    server.Get(R"(/covers/(\d+)(-big)?\.jpg)", [&](const httplib::Request& req, httplib::Response& res) {
        const CatalogueFilm* film =
            catalogue.Find(static_cast<uint32_t>(std::strtoul(req.matches[1].str().c_str(), nullptr, 10)));
        if (!film) {
            res.status = 404;
            res.set_content("<html><body>Not found</body></html>", "text/html");
            return;
        }
        const bool big = req.matches[2].matched;
        res.set_content(PaintCover(*film, big ? 1000 : 500, big ? 1400 : 700), "image/jpeg");
    });

    AddTmdbAnswers(server, catalogue);

    if (port == 0) {
        port = server.bind_to_any_port(bindAddress);
        if (port < 0)
            return Fail("cannot listen on " + bindAddress);
    } else if (!server.bind_to_port(bindAddress, port)) {
        return Fail("cannot listen on " + bindAddress + " port " + std::to_string(port));
    }
    self = bindAddress + ":" + std::to_string(port);
    std::cout << port << std::endl;
    return server.listen_after_bind() ? 0 : 1;
}
