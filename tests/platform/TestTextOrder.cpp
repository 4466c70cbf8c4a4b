/*
 * Checks TextOrder against a reference order made with std::stable_sort. Both sides return
 * positions in the key list, not the keys, so equal vectors mean the same permutation even among
 * equal keys. A fixed table covers the edge cases, and seeded random keys then cover the volume.
 */
#include "platform/TextOrder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>
#include <random>

namespace {

// The order of a stable sort by key, then tie.
std::vector<int> StableOrder(const std::vector<std::string>& keys, const std::vector<uint32_t>* ties)
{
    std::vector<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        // A nonzero result settles the order; equal keys give 0 and fall through to the ties.
        if (const int c = keys[static_cast<size_t>(a)].compare(keys[static_cast<size_t>(b)]))
            return c < 0;
        return ties && (*ties)[static_cast<size_t>(a)] < (*ties)[static_cast<size_t>(b)];
    });
    return order;
}

} // namespace

TEST(TextOrder, OrdersAsAStableSortByKeyAndTie)
{
    using namespace std::string_literals;
    const std::vector<std::string> keys = {
        "b",
        "a",
        "",
        "ab",
        "ab\0"s,
        "ab\0\0"s,
        "ab\0x"s,
        "a",
        "Über",
        "Uber",
        "\xff",
        "abcdefgh",
        "abcdefgh",
        "abcdefghi",
        "abcdefgh\0"s,
        "abcdefghijklmnopq",
        "abcdefghijklmnopQ",
        "abcdefghijklmnop",
        "b",
    };
    // ties[i] belongs to keys[i]. The two "a" at 1 and 7 have ties 9 and 2, so 7 comes before 1
    // with ties and after it without.
    const std::vector<uint32_t> ties = {3, 9, 1, 1, 1, 1, 1, 2, 0, 0, 0, 7, 5, 0, 0, 0, 0, 0, 1};
    EXPECT_EQ(TextOrder(keys), StableOrder(keys, nullptr));
    EXPECT_EQ(TextOrder(keys, &ties), StableOrder(keys, &ties));
    EXPECT_TRUE(TextOrder({}).empty());
    EXPECT_EQ(TextOrder({"x"}), std::vector<int>{0});

    // Many keys from few pieces: long shared beginnings, equal keys, bytes 0 and 255.
    std::mt19937 rng(7);
    const std::string pieces[] = {"Die ", "Der Nacht ",         "a", "", std::string(1, '\0'),
                                  "\xff", "Jenseits der Stadt "};
    for (int round = 0; round < 20; ++round) {
        std::vector<std::string> many(500);
        std::vector<uint32_t> manyTies(many.size());
        for (size_t i = 0; i < many.size(); ++i) {
            for (int n = static_cast<int>(rng() % 6); n > 0; --n)
                many[i] += pieces[rng() % std::size(pieces)];
            // Four values among 500 keys make equal pairs of key and tie likely, and those must
            // keep their input order.
            manyTies[i] = rng() % 4;
        }
        ASSERT_EQ(TextOrder(many), StableOrder(many, nullptr)) << round;
        ASSERT_EQ(TextOrder(many, &manyTies), StableOrder(many, &manyTies)) << round;
    }
}
