#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The command line of flimo3-tool: one parser for the tool's own options and for every
// command's, and the one failure every command reports.

// A failure of the tool or of a command: the one line printed on stderr (exit status 2).
struct ToolFailure
{
    std::string message;
};

// The failure of a change of the catalogue: what failed, then the store's own reason (the
// error text of the change function, as plain text) when it gave one.
ToolFailure ChangeFailed(const std::string& what, const std::string& error);

// "--help" or "-h" where an option may stand: the command's usage is printed instead.
struct HelpRequest
{
};

// An option a command knows: its name ("--title") and whether a value follows it.
struct OptionSpec
{
    std::string name;
    bool takesValue = false;
};

// What a command line holds from a position on: "--name value" options, "--flag"
// switches and plain words. The value after an option is taken whatever it looks like.
class Arguments
{
public:
    enum class Words {
        None,          // a word is an error ("unknown option WORD")
        Collect,       // words are collected in order; anything starting with "--" is an option
        StopAtFirst,   // the first word ends the parse (the command after the tool's options)
    };

    // Throws ToolFailure for an unknown option or a missing value, HelpRequest for a help option.
    Arguments(const std::vector<std::string>& args, size_t from, const std::vector<OptionSpec>& known,
              Words words = Words::None);

    bool Has(const std::string& name) const { return m_values.count(name) != 0; }
    // The value of the option, empty when it is not given (the last one given counts).
    std::string Get(const std::string& name) const;
    // The value as a whole number from min to max; 0 when the option is not given.
    int GetInt(const std::string& name, long min, long max) const;
    // A comma-separated list of ids (1 and up); empty for an empty value.
    std::vector<uint32_t> GetIds(const std::string& name) const;

    const std::vector<std::string>& WordList() const { return m_words; }
    // With Words::StopAtFirst: the position of the first word (args.size() when none).
    size_t Next() const { return m_next; }

private:
    std::map<std::string, std::string> m_values;
    std::vector<std::string> m_words;
    size_t m_next = 0;
};

// A file named on the command line: a relative path is taken from the folder the tool was
// started in (remembered by RememberStartFolder before --folder is entered), not from the
// program folder.
std::string StartPath(const std::string& path);
void RememberStartFolder();

// Whether the argument asks for help.
bool IsHelpOption(const std::string& arg);
