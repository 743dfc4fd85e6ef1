/*
 * Sorts a command's words into positionals, option values and switches in one pass, then checks
 * the number of positionals. The constructor does all the parsing and stops at the first error,
 * which it keeps as text; value() and the accessors in the header just read what it stored.
 */
#include "Arguments.h"

Arguments::Arguments(const std::vector<std::string>& words, const std::set<std::string>& valueOptions,
                     const std::set<std::string>& flags, size_t positionalCount, size_t optionalCount)
{
    bool optionsEnded = false;
    for (size_t i = 0; i < words.size() && error.empty(); ++i)
    {
        const std::string& word = words[i];
        if (optionsEnded || word.size() < 2 || word.compare(0, 2, "--") != 0)
        {
            // "-3.5" lands here, as it does not begin with "--", so a negative number needs no
            // "--" before it.
            positionals.push_back(word);
            continue;
        }
        if (word == "--")
        {
            optionsEnded = true;
            continue;
        }
        const size_t equals = word.find('=');
        // For "--slot=2", equals is 6 and the name is the 4 characters from index 2.
        const std::string name = word.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
        if (name == "help")
            help = true;
        else if (flags.count(name) > 0 && equals == std::string::npos)
            switches.insert(name);
        else if (valueOptions.count(name) == 0)
            error = "unknown option '" + word + "'";
        else if (equals != std::string::npos)
            values[name] = word.substr(equals + 1);
        else if (i + 1 < words.size())
            values[name] = words[++i];
        else
            error = "option '--" + name + "' needs a value";
    }
    // An earlier error is kept, and --help lifts the count check.
    if (error.empty() && !help && positionals.size() < positionalCount)
        error = "missing arguments";
    else if (error.empty() && !help && positionals.size() > positionalCount + optionalCount)
        error = "too many arguments";
}

std::string Arguments::value(const std::string& name, const std::string& fallback) const
{
    const auto found = values.find(name);
    return found == values.end() ? fallback : found->second;
}
