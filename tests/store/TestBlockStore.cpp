#include "platform/Messages.h"
#include "platform/SharedFile.h"
#include "platform/WriteFault.h"
#include "store/StoredEntity.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kBlock = BlockStore::kBlockSize;

// An entity whose stored value is a text of chosen length (value length = text + 1).
class TextEntity : public StoredEntity
{
public:
    explicit TextEntity(uint8_t type = kTypeFilm) : StoredEntity(type) {}
    void Clear() override
    {
        StoredEntity::Clear();
        text.clear();
        number = 0;
    }
    void Exchange(ExchangeBuffer& b) override
    {
        b.ExchangeString(text);
        if (withNumber)
            b.ExchangeInt(number);
    }
    std::string text;
    int32_t number = 0;
    bool withNumber = false;
};

// Text whose stored value is exactly n bytes.
std::string ValueOfLength(size_t n)
{
    return std::string(n - 1, 'x');
}

class StoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = folder.file("flimo3.vdt");
        TheStore().SetPath(path);
        TheStore().DeleteStoreFile();
        SetMessageSink([this](const std::string& m, unsigned) {
            messages.push_back(m);
            return static_cast<int>(IDOK);
        });
    }
    void TearDown() override
    {
        SetMessageSink(nullptr);
        SharedFile::SetLockTiming(500, 5000);
        TheStore().DeleteStoreFile();
    }

    std::string Bytes() const { return TempFolder::read(path); }
    uint32_t Blocks() const { return static_cast<uint32_t>(Bytes().size() / kBlock); }
    BlockHead Head(uint32_t block) const
    {
        const std::string b = Bytes();
        return BlockHead::From(reinterpret_cast<const uint8_t*>(b.data()) + block * kBlock);
    }
    bool BlockIsZero(uint32_t block) const
    {
        const std::string b = Bytes().substr(block * kBlock, kBlock);
        return std::all_of(b.begin(), b.end(), [](char c) { return c == 0; });
    }
    uint32_t Insert(const std::string& text, uint8_t type = kTypeFilm)
    {
        TextEntity e(type);
        e.text = text;
        EXPECT_TRUE(e.Insert(true));
        return e.id;
    }
    // Runs body in a child process that has its own view of the store.
    static void InChild(const std::function<int()>& body)
    {
        ASSERT_FALSE(TheStore().IsOpen());
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            TheStore().ReleaseFile();
            TheStore().InvalidateMap();
            _exit(body());
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0);
    }

    TempFolder folder;
    std::string path;
    std::vector<std::string> messages;
};

TEST_F(StoreTest, FirstInsertCreatesHeaderAndFirstEntity)
{
    TextEntity e;
    e.text = "Metropolis";
    ASSERT_TRUE(e.Insert(true));
    EXPECT_EQ(e.id, 1u);
    EXPECT_EQ(e.firstBlock, 1u);
    const std::string b = Bytes();
    ASSERT_EQ(b.size(), 2u * kBlock);
    const auto* p = reinterpret_cast<const uint8_t*>(b.data());
    EXPECT_EQ(p[0], 1);
    EXPECT_EQ(ReadLe32(p + 4), 2u);
    EXPECT_TRUE(std::all_of(p + 8, p + kBlock, [](uint8_t c) { return c == 0; }));
    const BlockHead h = Head(1);
    EXPECT_EQ(h.used, 1);
    EXPECT_EQ(h.sequence, 0);
    EXPECT_EQ(h.runLength, 1);
    EXPECT_EQ(h.type, kTypeFilm);
    EXPECT_EQ(h.id, 1u);
    EXPECT_EQ(b.substr(kBlock + 8, 11), std::string("Metropolis\0", 11));
}

TEST_F(StoreTest, BlockCountFollowsValueLength)
{
    struct Case
    {
        size_t length;
        uint32_t blocks;
    };
    for (const Case c : {Case{1, 1}, Case{248, 1}, Case{249, 2}, Case{496, 2}, Case{497, 3}}) {
        SCOPED_TRACE(c.length);
        TheStore().DeleteStoreFile();
        TextEntity e;
        e.text = ValueOfLength(c.length);
        ASSERT_TRUE(e.Insert(true));
        EXPECT_EQ(e.blockCount, c.blocks);
        EXPECT_EQ(Blocks(), 1 + c.blocks);
        for (uint32_t k = 0; k < c.blocks; ++k) {
            const BlockHead h = Head(1 + k);
            EXPECT_EQ(h.sequence, k);
            EXPECT_EQ(h.runLength, c.blocks);
            EXPECT_EQ(h.id, e.id);
        }
        // The last block holds the rest of the value and zeros after it.
        const size_t inLast = c.length - (c.blocks - 1) * 248;
        const std::string last = Bytes().substr(c.blocks * kBlock + 8, 248);
        EXPECT_TRUE(std::all_of(last.begin() + inLast, last.end(), [](char ch) { return ch == 0; }));
        if (c.length == 249)
            EXPECT_EQ(last[0], 0); // the one payload byte of the second block is the text's end
        TextEntity back;
        ASSERT_TRUE(back.Load(e.id));
        EXPECT_EQ(back.text, e.text);
    }
}

// A value that shrinks is written whole to a new, smaller run before its old run is freed,
// so that a write failing part-way leaves the old value.
TEST_F(StoreTest, ShrinkMovesToASmallerRunAndFreesTheOldOne)
{
    Insert("before");
    TextEntity e;
    e.text = ValueOfLength(600); // 3 blocks
    ASSERT_TRUE(e.Insert(true));
    const uint32_t after = Insert("after");
    ASSERT_EQ(e.firstBlock, 2u);

    e.text = "short";
    ASSERT_TRUE(e.Save());
    EXPECT_EQ(e.blockCount, 1u);
    EXPECT_EQ(e.firstBlock, 6u); // no free block before the end
    EXPECT_EQ(Head(6).runLength, 1);
    for (uint32_t j : {2u, 3u, 4u})
        EXPECT_TRUE(BlockIsZero(j)) << j;

    TextEntity back;
    ASSERT_TRUE(back.Load(e.id));
    EXPECT_EQ(back.text, "short");
    ASSERT_TRUE(back.Load(after));
    EXPECT_EQ(back.text, "after");

    // The freed run takes the next value that fits.
    e.text = ValueOfLength(300);
    ASSERT_TRUE(e.Save());
    EXPECT_EQ(e.firstBlock, 2u);
    EXPECT_TRUE(BlockIsZero(6));
}

TEST_F(StoreTest, GrowMovesToNewRunAndZeroesOldOne)
{
    TextEntity e;
    e.text = "small";
    ASSERT_TRUE(e.Insert(true));
    const uint32_t neighbour = Insert("neighbour");
    e.text = ValueOfLength(400); // 2 blocks
    ASSERT_TRUE(e.Save());
    EXPECT_EQ(e.firstBlock, 3u);
    EXPECT_EQ(e.blockCount, 2u);
    EXPECT_TRUE(BlockIsZero(1));
    EXPECT_EQ(Head(3).id, e.id);
    EXPECT_EQ(Head(4).sequence, 1);

    TextEntity back;
    ASSERT_TRUE(back.Load(e.id));
    EXPECT_EQ(back.text, e.text);
    ASSERT_TRUE(back.Load(neighbour));
    EXPECT_EQ(back.text, "neighbour");
}

TEST_F(StoreTest, DeleteZeroesRunAndFreedBlocksAreReused)
{
    const uint32_t a = Insert("a");
    TextEntity b;
    b.text = "b";
    ASSERT_TRUE(b.Insert(true));
    const uint32_t c = Insert("c");
    Insert("d");

    b.stored = 0;
    ASSERT_TRUE(b.Save());
    EXPECT_TRUE(BlockIsZero(2));
    TextEntity back;
    EXPECT_FALSE(back.Load(b.id));

    // Block 2 lies before other used blocks, so a one-block entity takes it.
    TextEntity e;
    e.text = "e";
    ASSERT_TRUE(e.Insert(true));
    EXPECT_EQ(e.firstBlock, 2u);
    EXPECT_EQ(e.id, 5u); // ids are never reused

    std::vector<uint32_t> seen;
    TextEntity it;
    while (it.FindNext())
        seen.push_back(it.id);
    EXPECT_EQ(seen, (std::vector<uint32_t>{a, e.id, c, 4}));
}

TEST_F(StoreTest, FreeRunJustBeforeTheEndIsNotUsed)
{
    Insert("a");
    TextEntity last;
    last.text = "b";
    ASSERT_TRUE(last.Insert(true));
    last.stored = 0;
    ASSERT_TRUE(last.Save()); // block 2 is free and is the file's last block
    TextEntity e;
    e.text = "c";
    ASSERT_TRUE(e.Insert(true));
    EXPECT_EQ(e.firstBlock, 3u);
}

TEST_F(StoreTest, SecondSaveOfShrunkObjectLeavesReusedBlocksAlone)
{
    TextEntity e;
    e.text = ValueOfLength(600);
    ASSERT_TRUE(e.Insert(true));
    Insert("end"); // keeps the freed blocks away from the end of the file
    TextEntity stale = e;
    e.text = "x";
    ASSERT_TRUE(e.Save());
    const uint32_t other = Insert("reuses a freed block");
    ASSERT_EQ(Head(1).id, other);

    // A copy taken before the shrink still believes it owns three blocks from block 1.
    stale.text = "y";
    ASSERT_TRUE(stale.Save());
    TextEntity back;
    ASSERT_TRUE(back.Load(other));
    EXPECT_EQ(back.text, "reuses a freed block");
    ASSERT_TRUE(back.Load(e.id));
    EXPECT_EQ(back.text, "y");
}

// A shrunk entity grows again after another entity took a block of its old run: it never
// writes over that entity.
TEST_F(StoreTest, SaveWithinTheOldRunNeverWritesOverAnotherEntity)
{
    TextEntity film;
    film.text = ValueOfLength(600); // blocks 1..3
    ASSERT_TRUE(film.Insert(true));
    Insert("end");
    film.text = "x";
    ASSERT_TRUE(film.Save());
    TextEntity person(kTypePerson);
    person.text = "person";
    ASSERT_TRUE(person.Insert(true));
    ASSERT_LE(person.firstBlock, 3u); // a block of the film's old run

    film.text = ValueOfLength(400);
    ASSERT_TRUE(film.Save());
    EXPECT_TRUE(film.firstBlock + film.blockCount <= person.firstBlock || film.firstBlock > person.firstBlock);
    TextEntity back(kTypePerson);
    ASSERT_TRUE(back.Load(person.id));
    EXPECT_EQ(back.text, "person");
    TextEntity filmBack;
    ASSERT_TRUE(filmBack.Load(film.id));
    EXPECT_EQ(filmBack.text, film.text);

    filmBack.text = "y";
    ASSERT_TRUE(filmBack.Save());
    ASSERT_TRUE(back.Load(person.id));
    EXPECT_EQ(back.text, "person");
    ASSERT_TRUE(filmBack.Load(film.id));
    EXPECT_EQ(filmBack.text, "y");
}

// Another process moved the entity and its old blocks were reused there; a save of this
// process's copy finds the entity where it is now and leaves the reused blocks alone.
TEST_F(StoreTest, SaveOfAnEntityMovedByAnotherProcess)
{
    TextEntity film;
    film.text = ValueOfLength(400); // blocks 1..2
    ASSERT_TRUE(film.Insert(true));
    Insert("end");
    const uint32_t filmId = film.id;
    uint32_t reusedId = 0;
    int idPipe[2];
    ASSERT_EQ(pipe(idPipe), 0);
    InChild([&] {
        TextEntity e;
        if (!e.Load(filmId))
            return 1;
        e.text = ValueOfLength(700); // moves to the end
        if (!e.Save())
            return 2;
        TextEntity other;
        other.text = ValueOfLength(300); // two blocks: the film's old place
        if (!other.Insert(true) || other.firstBlock != 1)
            return 3;
        return write(idPipe[1], &other.id, sizeof other.id) == sizeof other.id ? 0 : 4;
    });
    ASSERT_EQ(read(idPipe[0], &reusedId, sizeof reusedId), static_cast<ssize_t>(sizeof reusedId));
    close(idPipe[0]);
    close(idPipe[1]);

    for (const std::string& text : {std::string("short"), ValueOfLength(700), ValueOfLength(900)}) {
        film.text = text;
        ASSERT_TRUE(film.Save());
        TextEntity back;
        ASSERT_TRUE(back.Load(reusedId));
        EXPECT_EQ(back.text, ValueOfLength(300));
        ASSERT_TRUE(back.Load(filmId));
        EXPECT_EQ(back.text, text);
    }
    std::multiset<uint32_t> ids;
    TextEntity it;
    while (it.FindNext())
        ids.insert(it.id);
    EXPECT_EQ(ids.count(filmId), 1u);
    EXPECT_EQ(ids.size(), 3u);
}

// Rebuilding the block map while the header is held (the first insert of a process)
// keeps the header locked: another process cannot take it until it is released.
TEST_F(StoreTest, HeaderStaysLockedWhileTheBlockMapIsRebuilt)
{
    for (int i = 0; i < 3; ++i)
        Insert("film " + std::to_string(i));
    auto headerFreeForOthers = [this] {
        int fd[2];
        EXPECT_EQ(pipe(fd), 0);
        const pid_t pid = fork();
        if (pid == 0) {
            const int file = ::open(path.c_str(), O_RDWR);
            struct flock lock = {};
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            lock.l_start = 0;
            lock.l_len = kBlock;
            const char free = fcntl(file, F_OFD_SETLK, &lock) == 0 ? 1 : 0;
            _exit(write(fd[1], &free, 1) == 1 ? 0 : 1);
        }
        char free = 2;
        EXPECT_EQ(read(fd[0], &free, 1), 1);
        waitpid(pid, nullptr, 0);
        close(fd[0]);
        close(fd[1]);
        return free == 1;
    };

    BlockStore& store = TheStore();
    uint8_t header[kBlock];
    ASSERT_TRUE(store.ReadHeader(header));
    store.InvalidateMap();
    ASSERT_TRUE(store.LoadBlockMap());
    std::vector<uint8_t> blocks(4 * kBlock);
    ASSERT_TRUE(store.ReadBlocks(4, 0, blocks.data()));
    ASSERT_TRUE(store.WriteBlocks(1, 3, blocks.data() + 3 * kBlock));
    EXPECT_EQ(store.FindFreeRun(2), 4u);
    EXPECT_FALSE(headerFreeForOthers());
    store.ReleaseHeader();
    EXPECT_TRUE(headerFreeForOthers());
}

// A value longer than one run can hold is refused with a message; nothing is stored and
// nothing that is stored changes. Every value that is stored reads back as written.
TEST_F(StoreTest, ValuesThatDoNotFitAreRefused)
{
    const struct
    {
        size_t textLength;
        bool withNumber;
        bool fits;
    } cases[] = {
        {kMaxValueLength - 1, false, true}, // value = text + zero byte
        {kMaxValueLength - 5, true, true},
        {kMaxValueLength, false, false},
        {kMaxValueLength - 4, true, false},
        {59900, false, false},
        {ExchangeBuffer::kSize - 2, true, false}, // the number no longer fits in the buffer
        {ExchangeBuffer::kSize + 5000, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.textLength);
        messages.clear();
        TextEntity kept;
        kept.withNumber = c.withNumber;
        kept.text = "kept";
        kept.number = 1;
        ASSERT_TRUE(kept.Insert(true));
        const std::string before = Bytes();

        TextEntity e;
        e.withNumber = c.withNumber;
        e.text = std::string(c.textLength, 'd');
        e.number = 42;
        EXPECT_EQ(e.Insert(true), c.fits);
        kept.text = std::string(c.textLength, 'k');
        EXPECT_EQ(kept.Save(), c.fits);
        TextEntity back;
        back.withNumber = c.withNumber;
        if (c.fits) {
            EXPECT_TRUE(messages.empty());
            ASSERT_TRUE(back.Load(e.id));
            EXPECT_EQ(back.text, e.text);
            EXPECT_EQ(back.number, c.withNumber ? 42 : 0);
            ASSERT_TRUE(back.Load(kept.id));
            EXPECT_EQ(back.text, kept.text);
        } else {
            ASSERT_EQ(messages.size(), 2u);
            EXPECT_NE(messages[0].find("zu lang"), std::string::npos);
            EXPECT_EQ(Bytes(), before);
        }
        TheStore().DeleteStoreFile();
    }
}

// A zero byte inside a text ends it; it does not shift the fields that follow.
TEST_F(StoreTest, TextWithZeroByteEndsThereAndKeepsTheNextFields)
{
    TextEntity e;
    e.withNumber = true;
    e.text = std::string("A\0B", 3);
    e.number = 1999;
    ASSERT_TRUE(e.Insert(true));
    TextEntity back;
    back.withNumber = true;
    ASSERT_TRUE(back.Load(e.id));
    EXPECT_EQ(back.text, "A");
    EXPECT_EQ(back.number, 1999);
}

TEST_F(StoreTest, LoadOfUnknownIdFails)
{
    Insert("a");
    TextEntity e;
    EXPECT_FALSE(e.Load(99));
    EXPECT_FALSE(e.Load(0));
    EXPECT_TRUE(messages.empty());
}

TEST_F(StoreTest, LoadAndIterationKeepToTheirType)
{
    const uint32_t group = Insert("group", kTypeGroup);
    Insert("person", kTypePerson);
    TextEntity film;
    EXPECT_FALSE(film.Load(group));
    EXPECT_FALSE(film.FindNext());
    EXPECT_FALSE(TheStore().IsOpen());
    TextEntity g(kTypeGroup);
    ASSERT_TRUE(g.Load(group));
    EXPECT_EQ(g.text, "group");
}

TEST_F(StoreTest, ValueWrittenBeforeFieldWasAddedReadsDefaults)
{
    TextEntity old;
    old.text = ValueOfLength(248); // fills its block exactly
    ASSERT_TRUE(old.Insert(true));
    TextEntity now;
    now.withNumber = true;
    now.number = 77;
    ASSERT_TRUE(now.Load(old.id));
    EXPECT_EQ(now.text, old.text);
    EXPECT_EQ(now.number, 0);
}

TEST_F(StoreTest, EightBitTextsAreReadAsWindows1252)
{
    Insert("placeholder");
    std::string b = Bytes();
    b.replace(kBlock + 8, 5, "B\xFCro\x80", 5); // "Büro€" in Windows-1252
    TempFolder::write(path, b);
    TextEntity e;
    ASSERT_TRUE(e.FindNext());
    EXPECT_EQ(e.text, "B\xC3\xBCro\xE2\x82\xAC" "holder");
    e.EndIteration();
}

TEST_F(StoreTest, IterationSkipsBrokenRunHeadAndRepairsIt)
{
    Insert("first");
    Insert("second");
    Insert("third");
    // Block 2 pretends to continue a long run of a huge id; block 3 does not follow it.
    std::string b = Bytes();
    const uint8_t broken[8] = {2, 2, 3, kTypeFilm, 0x01, 0xE1, 0xF5, 0x05}; // id 100000001
    b.replace(2 * kBlock, 8, reinterpret_cast<const char*>(broken), 8);
    TempFolder::write(path, b);

    std::vector<std::string> texts;
    TextEntity e;
    while (e.FindNext())
        texts.push_back(e.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"first", "third"}));
    EXPECT_TRUE(BlockIsZero(2));
}

TEST_F(StoreTest, OnePassDeliversSeveralTypesInBlockOrder)
{
    // Groups, persons and films mixed, one of them over several blocks and one deleted.
    Insert("g1", kTypeGroup);
    Insert("film", kTypeFilm);
    Insert(ValueOfLength(600), kTypePerson);
    const uint32_t gone = Insert("p-gone", kTypePerson);
    Insert("g2", kTypeGroup);
    Insert("p2", kTypePerson);
    TextEntity deleted(kTypePerson);
    ASSERT_TRUE(deleted.Load(gone));
    deleted.stored = 0;
    ASSERT_TRUE(deleted.Save());

    TextEntity group(kTypeGroup), person(kTypePerson);
    std::vector<std::string> seen;
    while (StoredEntity* found = StoredEntity::FindNextOfAny({&group, &person})) {
        ASSERT_TRUE(found == &group || found == &person);
        const TextEntity& e = found == &group ? group : person;
        seen.push_back((found == &group ? "G " : "P ") + e.text.substr(0, 4) + " " + std::to_string(e.id));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"G g1 1", "P xxxx 3", "G g2 5", "P p2 6"}));
    EXPECT_FALSE(TheStore().IsOpen());
}

TEST_F(StoreTest, RunLengthZeroStillAdvances)
{
    Insert("a");
    Insert("b");
    std::string b = Bytes();
    b[kBlock + 2] = 0; // run length of block 1
    TempFolder::write(path, b);
    std::vector<std::string> texts;
    TextEntity e;
    while (e.FindNext())
        texts.push_back(e.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"a", "b"}));
}

// A shrink killed after writing its first block but before freeing the tail leaves blocks
// further into the old run; the iteration steps over them and still finds the next entity.
// A shrink cut off after its first block (written by an earlier version in place, or by a
// crash) leaves the tail of the old run behind its new head.
TEST_F(StoreTest, IterationStepsOverTheTailOfACutOffShrink)
{
    TextEntity e;
    e.text = std::string(600, 'l');
    ASSERT_TRUE(e.Insert(true));
    Insert("next");
    ASSERT_EQ(e.firstBlock, 1u);
    std::string bytes = Bytes();
    std::string head = bytes.substr(kBlock, 8);
    head[2] = 1; // run length
    bytes.replace(kBlock, kBlock, head + std::string("short") + std::string(kBlock - 8 - 5, '\0'));
    TempFolder::write(path, bytes);
    TheStore().InvalidateMap();
    EXPECT_EQ(Head(2).sequence, 1); // the old tail is still there

    std::vector<std::string> texts;
    TextEntity it;
    while (it.FindNext())
        texts.push_back(it.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"short", "next"}));
}

// A damaged header whose counter is not above every stored id: new ids still are.
TEST_F(StoreTest, NewIdsStayAboveEveryStoredId)
{
    const uint32_t a = Insert("a");
    const uint32_t b = Insert("b");
    std::string bytes = Bytes();
    bytes.replace(4, 4, std::string("\x01\0\0\0", 4));
    TempFolder::write(path, bytes);
    TheStore().InvalidateMap();

    const uint32_t c = Insert("c");
    EXPECT_GT(c, std::max(a, b));
    for (const auto& [id, text] : {std::pair{a, "a"}, {b, "b"}, {c, "c"}}) {
        TextEntity e;
        ASSERT_TRUE(e.Load(id));
        EXPECT_EQ(e.text, text);
    }
}

TEST_F(StoreTest, IterationCrossesWindowBoundaries)
{
    // Runs of 3 blocks do not divide the 1024-block window evenly.
    TextEntity e;
    for (int i = 0; i < 700; ++i) {
        e.Clear();
        e.text = std::to_string(i) + ValueOfLength(500);
        ASSERT_TRUE(e.Insert(true));
    }
    int count = 0;
    TextEntity it;
    while (it.FindNext()) {
        EXPECT_EQ(it.text, std::to_string(count) + ValueOfLength(500));
        ++count;
    }
    EXPECT_EQ(count, 700);
}

TEST_F(StoreTest, TooLongTextIsCutInsideTheBuffer)
{
    ExchangeBuffer buffer(true);
    std::string huge(70000, 'a');
    buffer.ExchangeString(huge);
    int32_t after = 5;
    buffer.ExchangeInt(after);
    EXPECT_TRUE(buffer.Overflowed());
    EXPECT_LE(buffer.Position(), ExchangeBuffer::kSize);
}

TEST_F(StoreTest, DeleteStoreFileClosesNestedOpens)
{
    Insert("a");
    ASSERT_TRUE(TheStore().Open());
    ASSERT_TRUE(TheStore().Open());
    EXPECT_TRUE(TheStore().DeleteStoreFile());
    EXPECT_FALSE(TheStore().IsOpen());
    EXPECT_EQ(TheStore().GetBlockCount(), 0u);
    EXPECT_EQ(Insert("again"), 1u);
}

TEST_F(StoreTest, OpenFailureShowsFileError)
{
    TheStore().SetPath(folder.file("missing/flimo3.vdt"));
    TextEntity e;
    e.text = "x";
    EXPECT_FALSE(e.Insert(true));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Dateifehler"), std::string::npos);
    EXPECT_NE(messages[0].find("missing/flimo3.vdt"), std::string::npos);
    EXPECT_FALSE(TheStore().IsOpen());
}

// Another process changes the file behind this process's block map.
TEST_F(StoreTest, StaleBlockMapInAnotherProcess)
{
    TextEntity moved;
    moved.text = "small";
    ASSERT_TRUE(moved.Insert(true));
    const uint32_t movedId = moved.id;
    const uint32_t keep = Insert("keep");
    TextEntity probe;
    ASSERT_TRUE(probe.Load(keep)); // this process now has a block map

    InChild([&] {
        TextEntity e;
        if (!e.Load(movedId))
            return 1;
        e.text = ValueOfLength(700); // moves to the end
        if (!e.Save())
            return 2;
        TextEntity n;
        n.text = "child";
        return n.Insert(true) ? 0 : 3; // takes the freed block 1
    });

    // The stale map says block 1 holds movedId; the second pass finds its new place.
    TextEntity back;
    ASSERT_TRUE(back.Load(movedId));
    EXPECT_EQ(back.text, ValueOfLength(700));

    // An insert must not overwrite what the child appended.
    const uint32_t mine = Insert("parent");
    std::multiset<uint32_t> ids;
    std::set<std::string> texts;
    TextEntity it;
    while (it.FindNext()) {
        ids.insert(it.id);
        texts.insert(it.text);
    }
    EXPECT_EQ(ids.size(), 4u);
    EXPECT_EQ(std::set<uint32_t>(ids.begin(), ids.end()).size(), 4u);
    EXPECT_TRUE(texts.count("child") && texts.count("parent") && texts.count("keep"));
    EXPECT_GT(mine, movedId);
}

// An iteration that cannot read the store (another workstation holds it past the lock
// wait) ends, and says that it did not reach the end; the next one reads everything.
TEST_F(StoreTest, IterationHeldElsewhereSaysItIsIncomplete)
{
    Insert("a");
    Insert("b");
    SharedFile::SetLockTiming(2, 30);
    SharedFile other;
    ASSERT_TRUE(other.Open(path));
    ASSERT_TRUE(other.LockRange(0, int64_t(1) << 40));
    TextEntity e;
    EXPECT_FALSE(e.FindNext());
    EXPECT_TRUE(e.IterationFailed());
    ASSERT_TRUE(other.UnlockRange(0, int64_t(1) << 40));
    int found = 0;
    while (e.FindNext())
        ++found;
    EXPECT_EQ(found, 2);
    EXPECT_FALSE(e.IterationFailed());
    SharedFile::SetLockTiming(500, 5000);
}

// A child process that holds the header lock of the store file until released.
class HeaderHolder
{
public:
    explicit HeaderHolder(const std::string& path)
    {
        if (pipe(m_ready) != 0 || pipe(m_release) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            SharedFile f;
            f.Open(path);
            f.LockRange(0, kBlock);
            char c = 1;
            _exit(write(m_ready[1], &c, 1) == 1 && read(m_release[0], &c, 1) == 1 ? 0 : 1);
        }
        char c;
        m_holding = m_pid > 0 && read(m_ready[0], &c, 1) == 1;
    }
    ~HeaderHolder()
    {
        Release();
        for (int fd : {m_ready[0], m_ready[1], m_release[0], m_release[1]})
            close(fd);
    }
    bool Holding() const { return m_holding; }
    void Release()
    {
        if (m_pid <= 0)
            return;
        const char c = 1;
        if (write(m_release[1], &c, 1) == 1)
            waitpid(m_pid, nullptr, 0);
        m_pid = 0;
        m_holding = false;
    }

private:
    int m_ready[2] = {-1, -1};
    int m_release[2] = {-1, -1};
    pid_t m_pid = 0;
    bool m_holding = false;
};

TEST_F(StoreTest, LockHeldByAnotherProcessMakesInsertFailQuietly)
{
    Insert("a");
    HeaderHolder holder(path);
    ASSERT_TRUE(holder.Holding());
    SharedFile::SetLockTiming(20, 200);
    TextEntity e;
    e.text = "blocked";
    EXPECT_FALSE(e.Insert(true));
    EXPECT_TRUE(messages.empty());
    holder.Release();
    EXPECT_TRUE(e.Insert(true));
}

// Another process holding the header (it is inserting or saving) does not keep this one from
// loading: the block map is read without the header.
TEST_F(StoreTest, LoadWhileAnotherProcessHoldsTheHeader)
{
    const uint32_t id = Insert("loaded while locked");
    HeaderHolder holder(path);
    ASSERT_TRUE(holder.Holding());
    SharedFile::SetLockTiming(20, 200);
    TheStore().InvalidateMap();
    TextEntity e;
    EXPECT_TRUE(e.Load(id));
    EXPECT_EQ(e.text, "loaded while locked");
}

TEST_F(StoreTest, ProcessesInsertingAtOnceGetUniqueIdsAndLoseNothing)
{
    constexpr int kProcesses = 4;
    constexpr int kEach = 150;
    Insert("seed");
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            TheStore().ReleaseFile();
            TheStore().InvalidateMap();
            for (int i = 0; i < kEach; ++i) {
                TextEntity e;
                // Mixed sizes, and some deletes, so that free runs appear and get reused.
                e.text = std::to_string(p) + ":" + std::to_string(i) + ValueOfLength(1 + (i * 97) % 700);
                if (!e.Insert(true))
                    _exit(1);
                if (i % 10 == 9) {
                    TextEntity gone;
                    gone.text = "temporary";
                    if (!gone.Insert(true))
                        _exit(2);
                    gone.stored = 0;
                    if (!gone.Save())
                        _exit(3);
                }
            }
            _exit(0);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    std::set<uint32_t> ids;
    std::set<std::string> keys;
    TextEntity it;
    while (it.FindNext()) {
        EXPECT_TRUE(ids.insert(it.id).second) << "duplicate id " << it.id;
        keys.insert(it.text.substr(0, it.text.find('x')));
    }
    EXPECT_EQ(ids.size(), 1u + kProcesses * kEach);
    for (int p = 0; p < kProcesses; ++p)
        for (int i = 0; i < kEach; ++i)
            EXPECT_TRUE(keys.count(std::to_string(p) + ":" + std::to_string(i))) << p << ":" << i;
}

} // namespace
