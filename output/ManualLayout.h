#pragma once

#include "output/PageDocument.h"

#include <functional>
#include <string>
#include <vector>

// One block of a manual source text.
struct ManualBlock
{
    enum Kind
    {
        Title,     // "= text": the title page's heading
        Subtitle,  // "=: text": a line below it; "{version}" in it is the program's version
        Contents,  // "@contents": the table of contents of the chapters
        Chapter,   // "# text": starts a new page
        Section,   // "## text"
        Paragraph, // lines up to an empty line, joined
        Bullet,    // "- text" (following indented lines continue it)
        Note,      // "> text": a tinted box
        Picture,   // "! file | caption"
        PageBreak, // "@page"
    };
    Kind kind = Paragraph;
    std::string text;
    std::string file; // pictures
    int line = 0;     // of the source, for messages
};

// Reads the manual source: one block per mark, lines starting with "%" are comments.
// A line with an unknown "@" command is reported in errors with its line number.
std::vector<ManualBlock> ParseManual(const std::string& source, std::vector<std::string>* errors = nullptr);

// Lays a manual out into a portrait page document: a title page, the table of contents,
// chapters on new pages, word-wrapped paragraphs, bullets, notes and pictures scaled to
// the text width, with a running footer (title and page number). pictureFolder is put
// before the pictures' file names; a picture that cannot be loaded is an error.
// Returns false when there were errors.
struct ManualLayoutResult
{
    int pages = 0;
    std::vector<std::pair<std::string, int>> chapters; // heading, page (1-based)
    std::vector<std::string> errors;
};
ManualLayoutResult LayoutManual(const std::vector<ManualBlock>& blocks, const std::string& pictureFolder,
                                const std::string& footer, PageDocument& document);

// Breaks text into lines no wider than width (tenths of a millimetre) at the size and
// weight given; a word longer than the width stands on a line of its own.
std::vector<std::string> WrapManualText(const std::string& text, int width, int size, bool bold);
