#pragma once

// Random "tag soup" for the randomised tests of the markup readers and the html view:
// known and unknown tags of every reader, numbered tags with small, huge and negative
// numbers, stray brackets, runs of spaces, links, paths and over-long words, UTF-8.

#include <random>
#include <string>
#include <vector>

inline std::string MarkupSoup(std::mt19937& random, int fragments)
{
    static const std::vector<std::string> pieces = {
        "<b>",
        "</b>",
        "<strong>",
        "</strong>",
        "<u>",
        "</u>",
        "<link>",
        "</link>",
        "<big>",
        "</big>",
        "<br>",
        "<line>",
        "<grayline>",
        "<red>",
        "</red>",
        "<blue>",
        "</blue>",
        "<green>",
        "</green>",
        "<h1>",
        "</h1>",
        "<iblue>",
        "<iwhite>",
        "<right>",
        "<hr>",
        "<smallhr>",
        "<yellowline>",
        "<hbmp>",
        "<button>",
        "</button>",
        "<stars>",
        "<gray>",
        "<black>",
        "<tabx>",
        "<imgx>",
        "<newlinex>",
        "<foo>",
        "<>",
        "<",
        ">",
        "< ",
        " ",
        "   ",
        "Wort",
        "Größe",
        "Film ",
        "http://example.org/a ",
        "www.example.org",
        "mailto:a@b.de",
        "/home/nutzer/filme/ein/sehr/langer/pfad/zur/datei.jpg",
        "Überlänge",
        "\n",
        "&lt;",
    };
    static const std::vector<std::string> numbered = {"<tab", "<rtab", "<img", "<bmp", "<newline"};
    static const std::vector<std::string> numbers = {
        "0",       "1",         "7",          "45",          "149",
        "300",     "-1",        "-30",        "9999",        "10001",
        "1000000", "134217728", "2147483647", "-2147483648", "99999999999999999999",
        "x",       "",
    };
    std::string text;
    for (int i = 0; i < fragments; ++i) {
        const unsigned choice = random() % 10;
        if (choice < 7) {
            text += pieces[random() % pieces.size()];
        } else if (choice < 9) {
            text += numbered[random() % numbered.size()] + numbers[random() % numbers.size()] + ">";
        } else {
            // A word of random length, now and then far wider than any line.
            const int length = random() % 8 == 0 ? 200 + int(random() % 400) : 1 + int(random() % 12);
            text += std::string(size_t(length), char('a' + random() % 26));
        }
    }
    return text;
}
