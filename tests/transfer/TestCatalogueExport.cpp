/*
 * Runs the command-line tool in a scratch folder and reads back the files it writes, so the
 * exports are judged by their content and not by calls into the exporter. The fixture builds the
 * catalogue with the tool's own commands, keeps the printed ids as text, and the tests use those
 * ids to find films, persons and page names again. JSON is parsed and compared field by field;
 * HTML is searched as plain text, and its links are followed on disk. Tests that need films must
 * call MakeCatalogue first, since the ids are empty until then.
 */
#include "support/TempFolder.h"
#include "tool/ToolRunner.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>

// The JSON and HTML exports, through "flimo3-tool export" on a small catalogue whose texts
// try to break them: markup characters, quotes, non-Latin letters, line breaks, the largest
// numbers the fields take, empty fields and a lent film.

namespace {

namespace fs = std::filesystem;

// The HTML test spells out the escaped forms of these texts as literals, so a change here must be
// repeated there.
const std::string kScriptTitle = "<script>alert(1)</script>";
const std::string kDirector = "Jean-Luc \"JLG\" <Godard> & Co";
const std::string kActor = "Тарковский 東京 O'Brien";
const std::string kBorrower = "Ann & Bob <b>";
// Holds a bare LF and a tab. The JSON test expects both back unchanged, and the page test looks
// for the raw line break between the two lines.
const std::string kDescription = "First line & \"quoted\"\nsecond line\t<i>tab</i>";
const std::string kEmptyTitle = "Ωmega";

// The program folder lies inside the scratch folder, and the tool gets the scratch path as well,
// so a relative target such as "out.json" is found again under scratch.file("out.json"). The
// failure tests rely on this nesting to watch the store and the targets in one snapshot.
class ExportTest : public ::testing::Test
{
protected:
    // Runs the tool on the test's program folder in German and expects success.
    std::string Run(std::vector<std::string> args)
    {
        // The global options go in front of the command. The list is a copy, so the caller's
        // arguments stay as they were.
        args.insert(args.begin(), {"--folder", folder, "--language", "0"});
        const Result r = Tool(args, scratch.path());
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out;
    }
    // Same call as Run but without the status check, for tests that expect a failure and look at
    // status and error text themselves.
    Result Try(std::vector<std::string> args)
    {
        args.insert(args.begin(), {"--folder", folder, "--language", "0"});
        return Tool(args, scratch.path());
    }
    // Takes the first output line as the id. Without a line break, find gives npos and the whole
    // output is returned.
    static std::string Id(const std::string& out) { return out.substr(0, out.find('\n')); }

    // The hostile catalogue: a lent film with every field set, and one with only a title.
    void MakeCatalogue()
    {
        // The order matters: init comes before anything is added, and the persons come before the
        // film because its --persons argument needs their ids.
        Run({"init"});
        director = Id(Run({"add-person", "--name", kDirector, "--role", "0", "--favourite"}));
        actor = Id(Run({"add-person", "--name", kActor, "--role", "1"}));
        // A cover 900 pixels high, to be thumbnailed to 300.
        QImage cover(400, 900, QImage::Format_RGB32);
        // A new QImage has undefined pixels until it is filled. Saving does not create folders
        // either, so "bilder" has to exist from the tool runs above.
        cover.fill(Qt::darkCyan);
        // A failed ASSERT leaves only this function, not the calling test, which would then go on
        // with empty film ids.
        ASSERT_TRUE(cover.save(QString::fromStdString(folder + "/bilder/big.png"), "PNG"));
        // Genres "2,1" and the actor before the earlier created director are deliberately not in
        // ascending order, so an export that sorted them would differ from the stored order the
        // JSON test expects. The empty --languages stands for a list without entries.
        full = Id(Run({"add", "--title", kScriptTitle, "--number", "<7> & \"8\"", "--year", "1999",
                       "--running-time", "100000", "--age-rating", "29", "--rating", "5", "--ean",
                       "4006680012345", "--description", kDescription, "--lent-date", "2024-02-29", "--lent-to",
                       kBorrower, "--medium", "37", "--genres", "2,1", "--languages", "", "--persons",
                       actor + "," + director, "--cover", "big.png"}));
        bare = Id(Run({"add", "--title", kEmptyTitle}));
    }

    // A parse error is recorded but does not stop the test; the caller then gets an empty object
    // and its own checks fail too.
    QJsonObject ExportedJson()
    {
        Run({"export", "json", "out.json"});
        QJsonParseError parseError;
        const QJsonDocument document =
            QJsonDocument::fromJson(QByteArray::fromStdString(TempFolder::read(scratch.file("out.json"))), &parseError);
        EXPECT_EQ(parseError.error, QJsonParseError::NoError) << parseError.errorString().toStdString();
        return document.object();
    }

    // Must stay declared before folder, whose initialiser uses it; members are initialised in the
    // order of their declaration.
    TempFolder scratch;
    std::string folder = scratch.file("program");
    std::string director, actor, full, bare;
};

// Anything that is not a string, such as null or a missing key, also comes out as "".
std::string S(const QJsonValue& value)
{
    return value.toString().toStdString();
}

// Compares ids as decimal text because that is how the tool printed them. An unknown id is
// recorded as a failure and yields an empty object, so the test carries on without a crash.
QJsonObject FilmById(const QJsonObject& root, const std::string& id)
{
    for (const QJsonValue& film : root["films"].toArray())
        if (std::to_string(film["id"].toInteger()) == id)
            return film.toObject();
    ADD_FAILURE() << "no film " << id;
    return {};
}

TEST_F(ExportTest, JsonReadsBackEveryFieldOfEveryFilm)
{
    MakeCatalogue();
    const QJsonObject root = ExportedJson();
    EXPECT_EQ(S(root["format"]), "flimo3-catalogue");
    EXPECT_EQ(root["version"].toInt(), 1);
    ASSERT_EQ(root["films"].toArray().size(), 2);

    const QJsonObject f = FilmById(root, full);
    EXPECT_EQ(S(f["title"]), kScriptTitle);
    EXPECT_EQ(S(f["number"]), "<7> & \"8\"");
    EXPECT_EQ(f["year"].toInt(), 1999);
    EXPECT_EQ(f["runningTime"].toInt(), 100000);
    EXPECT_EQ(f["ageRating"].toInt(), 29);
    EXPECT_FALSE(S(f["ageRatingText"]).empty());
    EXPECT_EQ(f["rating"].toInt(), 5);
    EXPECT_EQ(S(f["ean"]), "4006680012345");
    // Stored with CR LF, exported with LF alone.
    EXPECT_EQ(S(f["description"]), kDescription);
    EXPECT_EQ(S(f["lentDate"]), "2024-02-29");
    EXPECT_EQ(S(f["lentTo"]), kBorrower);
    EXPECT_EQ(S(f["coverFile"]), "big.png");
    // Neither this field nor the online id was given to the add command, so both show their unset
    // values.
    EXPECT_EQ(S(f["bigCoverFile"]), "");
    EXPECT_EQ(f["onlineId"].toInt(), 0);
    // The extra parentheses keep the commas within the braces from splitting the macro's
    // arguments. Comparing whole objects also means that an additional key would fail the test.
    EXPECT_EQ(f["medium"].toObject(), (QJsonObject{{"id", 37}, {"name", "Blu-Ray"}}));
    // An unset single reference is exported as null, while an unset list such as the languages is
    // an empty array.
    EXPECT_TRUE(f["owner"].isNull());
    EXPECT_TRUE(f["location"].isNull());
    EXPECT_EQ(f["genres"].toArray(),
              (QJsonArray{QJsonObject{{"id", 2}, {"name", "Action"}}, QJsonObject{{"id", 1}, {"name", "Abenteuer"}}}));
    EXPECT_TRUE(f["languages"].toArray().isEmpty());
    // Persons in stored order, with their names and roles.
    EXPECT_EQ(f["persons"].toArray(),
              (QJsonArray{QJsonObject{{"id", std::stoi(actor)}, {"name", QString::fromStdString(kActor)}, {"role", "actor"}},
                          QJsonObject{{"id", std::stoi(director)},
                                      {"name", QString::fromStdString(kDirector)},
                                      {"role", "director"}}}));

    const QJsonObject b = FilmById(root, bare);
    EXPECT_EQ(S(b["title"]), kEmptyTitle);
    for (const char* key : {"description", "ean", "lentDate", "lentTo", "coverFile"})
        EXPECT_EQ(S(b[key]), "") << key;
    EXPECT_EQ(b["year"].toInt(), 0);
    EXPECT_TRUE(b["persons"].toArray().isEmpty());
    EXPECT_TRUE(b["medium"].isNull());

    // The persons and master data with the fields of their own.
    std::map<std::string, QJsonObject> persons;
    // Keyed by id text so that the fixture's strings can look persons up; two entries with one id
    // would collapse and miss the expected size of 2.
    for (const QJsonValue& p : root["persons"].toArray())
        persons[std::to_string(p["id"].toInteger())] = p.toObject();
    ASSERT_EQ(persons.size(), 2u);
    EXPECT_EQ(persons[director],
              (QJsonObject{{"id", std::stoi(director)}, {"role", "director"}, {"name", QString::fromStdString(kDirector)},
                           {"favourite", true}}));
    EXPECT_EQ(persons[actor]["favourite"].toBool(), false);
    std::set<std::string> kinds;
    bool bluRay = false;
    for (const QJsonValue& entry : root["masterData"].toArray()) {
        kinds.insert(S(entry["kind"]));
        bluRay = bluRay || (entry["id"].toInt() == 37 && S(entry["displayName"]) == "Blu-Ray");
    }
    // Set equality asks for at least one entry of each of these kinds and for no other kind.
    EXPECT_EQ(kinds, (std::set<std::string>{"genre", "owner", "location", "language", "medium"}));
    EXPECT_TRUE(bluRay);
}

// A catalogue just made and a program folder without a store (as "list" reads it: no films).
TEST_F(ExportTest, EmptyCatalogueGivesEmptyLists)
{
    // The first round runs init, the second leaves the folder empty. Each round starts by removing
    // the program folder, and the site name ends in 1 or 0 so that the second HTML export does not
    // meet the first one's folder.
    for (const bool init : {true, false}) {
        SCOPED_TRACE(init);
        fs::remove_all(folder);
        fs::create_directories(folder);
        if (init)
            Run({"init"});
        const QJsonObject root = ExportedJson();
        EXPECT_TRUE(root["films"].toArray().isEmpty());
        EXPECT_TRUE(root["persons"].toArray().isEmpty());
        EXPECT_EQ(Run({"export", "html", "site" + std::to_string(init)}), "films\t0\n");
        EXPECT_TRUE(fs::is_regular_file(scratch.file("site" + std::to_string(init) + "/index.html")));
    }
}

// Every file below a folder with its content.
std::map<std::string, std::string> Snapshot(const std::string& root)
{
    std::map<std::string, std::string> files;
    // Folders get a marker instead of content, so a stray empty folder shows up in a comparison
    // just as a new, lost or changed file does.
    for (const auto& e : fs::recursive_directory_iterator(root))
        files[e.path().string()] = e.is_regular_file() ? TempFolder::read(e.path().string()) : "<dir>";
    return files;
}

TEST_F(ExportTest, FailuresWriteNothingAndKeepWhatWasThere)
{
    MakeCatalogue();
    fs::create_directories(scratch.file("foreign/sub"));
    TempFolder::write(scratch.file("foreign/notes.txt"), "mine");
    TempFolder::write(scratch.file("old.json"), "old");
    fs::create_directories(scratch.file("taken.json"));
    TempFolder::write(scratch.file("taken.json/x"), "x");
    // Taken once, before the first case, and covering the program folder too. Leftovers of one
    // failed export would therefore also show in the cases after it.
    const auto before = Snapshot(scratch.path());
    // The last two cases fail on the command itself, an unknown format and a missing target; the
    // others fail on the state of the target.
    const std::vector<std::vector<std::string>> cases = {
        {"export", "json", "missing/out.json"}, // no such folder
        {"export", "json", "taken.json"},       // a folder of that name
        {"export", "html", "foreign"},          // a folder that is not an earlier export
        {"export", "html", "missing/site"},     // no such parent folder
        {"export", "html", "old.json"},         // a file
        {"export", "yaml", "out.yaml"},
        {"export", "json"},
    };
    for (const auto& args : cases) {
        const Result r = Try(args);
        EXPECT_EQ(r.status, 2) << args.back();
        // Exactly one line break means the error is a single complete line.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_EQ(Snapshot(scratch.path()), before) << args.back();
    }
}

TEST_F(ExportTest, JsonReplacesAnOlderFile)
{
    MakeCatalogue();
    TempFolder::write(scratch.file("out.json"), "old");
    EXPECT_EQ(ExportedJson()["films"].toArray().size(), 2);
}

// The attribute values of href and src in a page.
std::vector<std::string> Links(const std::string& html)
{
    std::vector<std::string> links;
    // The raw string needs its own delimiter because the pattern contains a closing parenthesis
    // followed by a quote. Group 2 is the value without its quotes.
    const std::regex link(R"re((href|src)="([^"]*)")re");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), link); it != std::sregex_iterator(); ++it)
        links.push_back((*it)[2]);
    return links;
}

TEST_F(ExportTest, HtmlPagesShowTheDataAsTextAndLinkWithinTheFolder)
{
    MakeCatalogue();
    EXPECT_EQ(Run({"export", "html", "site"}), "films\t2\n");
    const std::string site = scratch.file("site/");
    const std::string index = TempFolder::read(site + "index.html");
    // The rows are in the page itself, the data escaped.
    EXPECT_NE(index.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
    EXPECT_NE(index.find("Jean-Luc &quot;JLG&quot; &lt;Godard&gt; &amp; Co"), std::string::npos);
    EXPECT_NE(index.find("Ann &amp; Bob &lt;b&gt;"), std::string::npos);
    EXPECT_NE(index.find(kEmptyTitle), std::string::npos);
    // Counts table rows that begin with a data cell, one for each of the two films.
    const std::regex row("<tr><td>");
    EXPECT_EQ(std::distance(std::sregex_iterator(index.begin(), index.end(), row), std::sregex_iterator()), 2);

    // No data text turns into markup anywhere, and every link and picture of every page
    // points to a file of the folder.
    int pages = 0;
    for (const auto& e : fs::recursive_directory_iterator(site)) {
        if (e.path().extension() != ".html")
            continue;
        ++pages;
        const std::string html = TempFolder::read(e.path().string());
        EXPECT_EQ(html.find("<script>alert"), std::string::npos) << e.path();
        EXPECT_EQ(html.find("<Godard>"), std::string::npos) << e.path();
        EXPECT_EQ(html.find("<i>tab"), std::string::npos) << e.path();
        for (const std::string& link : Links(html)) {
            // A colon would mean a scheme such as "http:", which leads out of the folder.
            EXPECT_EQ(link.find(':'), std::string::npos) << link;
            // The link is resolved against the page's own folder, so "../covers/..." works from a
            // page in films. It is taken whole as a path; an empty link or one with a fragment
            // would fail here.
            EXPECT_TRUE(fs::is_regular_file(e.path().parent_path() / link)) << e.path() << " -> " << link;
        }
    }
    EXPECT_EQ(pages, 4); // index, cover grid, two films

    // The film page: details, description and the cover thumbnail.
    const std::string page = TempFolder::read(site + "films/" + full + ".html");
    EXPECT_NE(page.find("<h1>&lt;script&gt;alert(1)&lt;/script&gt;</h1>"), std::string::npos);
    EXPECT_NE(page.find("First line &amp; &quot;quoted&quot;\nsecond line"), std::string::npos);
    EXPECT_NE(page.find("Тарковский 東京 O&#39;Brien"), std::string::npos);
    // The picture is named after the film id and written as JPEG, whatever the stored cover is
    // called; here that was "big.png".
    EXPECT_NE(page.find("src=\"../covers/" + full + ".jpg\""), std::string::npos);
    const QImage thumbnail(QString::fromStdString(site + "covers/" + full + ".jpg"));
    EXPECT_EQ(thumbnail.height(), 300);
    // 400 * 300 / 900 is 133.3, and the tolerance of 1 allows for either way of rounding.
    EXPECT_NEAR(thumbnail.width(), 133, 1);
    EXPECT_EQ(TempFolder::read(site + "films/" + bare + ".html").find("<img"), std::string::npos);
}

TEST_F(ExportTest, HtmlReplacesAnEarlierExportAndFillsAnEmptyFolder)
{
    MakeCatalogue();
    fs::create_directories(scratch.file("site"));
    Run({"export", "html", "site"});
    // The second export must drop this film's page, which writing over the existing files alone
    // would leave behind.
    Run({"delete", bare});
    EXPECT_EQ(Run({"export", "html", "site"}), "films\t1\n");
    EXPECT_TRUE(fs::exists(scratch.file("site/films/" + full + ".html")));
    EXPECT_FALSE(fs::exists(scratch.file("site/films/" + bare + ".html")));
    // Nothing is left beside it.
    std::set<std::string> names;
    // Lists only the top level of the scratch folder, where a temporary or set-aside copy of the
    // export would appear.
    for (const auto& e : fs::directory_iterator(scratch.path()))
        names.insert(e.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"program", "site"}));
}

} // namespace
