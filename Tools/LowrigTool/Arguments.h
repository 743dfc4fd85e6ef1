#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

// The words of one command after its name: positional arguments, "--name value" (or
// "--name=value") options and "--flag" switches. Single-threaded.
class Arguments
{
public:
    // Parses words; on an unknown option, a missing value or a count of positional arguments
    // outside positionalCount .. positionalCount + optionalCount, error describes it and isValid()
    // is false.
    Arguments(const std::vector<std::string>& words, const std::set<std::string>& valueOptions,
              const std::set<std::string>& flags, size_t positionalCount, size_t optionalCount = 0);

    bool isValid() const { return error.empty(); }
    const std::string& getError() const { return error; }
    bool wantsHelp() const { return help; }

    const std::string& positional(size_t index) const { return positionals.at(index); }
    size_t positionalCount() const { return positionals.size(); }
    bool has(const std::string& name) const { return values.count(name) > 0 || switches.count(name) > 0; }
    // The value of an option, or fallback when it was not given.
    std::string value(const std::string& name, const std::string& fallback) const;

private:
    std::vector<std::string> positionals;
    std::map<std::string, std::string> values;
    std::set<std::string> switches;
    std::string error;
    bool help = false;
};
