#include "platform/MarkupText.h"

#include <gtest/gtest.h>

TEST(MarkupPlainText, CoverCaption)
{
    const struct
    {
        const char* input;
        const char* plain;
    } cases[] = {
        {"<b><big>Titel", "Titel"},
        {"<stars>4", "4"},
        {"<u>a<link>b<BLACK>c<gray>d<green>e<red>f", "abcdef"},
        {"Titel\nZweite Zeile", "Titel"},
        {"<B>Zeile 1\n<red>Zeile 2", "Zeile 1"},
        {"\nx", ""},
        {"<br>x</b>", "<br>x</b>"},
        {"Größe <b>Über", "Größe Über"},
        // Tags are removed one kind after the other: a tag joined by removing another
        // goes when its own kind comes later, and stays when its kind came before.
        {"<<b>u>x", "x"},
        {"<<u>b>x", "<b>x"},
        {"a<<b>x", "a<x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlainTextCaption(c.input), c.plain) << c.input;
}
