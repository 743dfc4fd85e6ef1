/*
 * Writes rig records as text, a fixed first line and then one line per rig with tabs between its
 * fields, and reads them back. Escapes keep tabs and line ends out of the free texts, so reading
 * can split on them first and undo the escapes field by field. Reading takes all or nothing: one
 * line that does not fit refuses the whole index. The order of the fields is fixed by
 * writeRigIndex and recordFrom together, so a change to one needs the same change to the other.
 */
#include "Rigs/RigIndex.h"

#include "Rigs/RigFileNames.h"

#include <set>

namespace Lowrig
{

using Tolvane::Result;

namespace
{
// Compared as a whole, so an index with another number in this line is refused.
const std::string firstLine = "Lowrig rig index 1";
// The state, three texts and four numbers, then one source per cabinet: 11 fields for three
// cabinets.
constexpr size_t fieldCount = 8 + Tolvane::TolvaneData::cabinetSlotCount;

// These words stand in saved indexes; changing one makes indexes that hold it unreadable.
const char* stateWord(RigState state)
{
    switch (state)
    {
    case RigState::Usable:
        return "rig";
    case RigState::Damaged:
        return "damaged";
    case RigState::Deleted:
        return "deleted";
    }
    // Reached only with a value outside the enum. With no default above, a compiler can warn when
    // a state is added.
    return "rig";
}

// Tries the words stateWord writes, so both directions share them. A new state must join this list
// too, or its lines will be refused.
bool stateFromWord(std::string_view word, RigState& state)
{
    for (const RigState candidate : {RigState::Usable, RigState::Damaged, RigState::Deleted})
        if (word == stateWord(candidate))
        {
            state = candidate;
            return true;
        }
    return false;
}

std::string escaped(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
    {
        // The backslash is doubled as well; otherwise a name holding a backslash and a "t" would
        // come back with a tab.
        switch (c)
        {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

bool unescaped(std::string_view field, std::string& text)
{
    text.clear();
    for (size_t i = 0; i < field.size(); ++i)
    {
        if (field[i] != '\\')
        {
            // escaped never leaves a bare '\r', so one here means the text was changed since, for
            // example by a conversion of line ends.
            if (field[i] == '\r')
                return false;
            text += field[i];
            continue;
        }
        // Steps on to the character after the backslash; a field that ends with a lone backslash
        // is refused.
        if (++i == field.size())
            return false;
        switch (field[i])
        {
        case '\\':
            text += '\\';
            break;
        case 't':
            text += '\t';
            break;
        case 'n':
            text += '\n';
            break;
        case 'r':
            text += '\r';
            break;
        default:
            return false;
        }
    }
    return true;
}

bool numberFrom(std::string_view field, int64_t& number)
{
    // Non-negative, at most 18 digits: no overflow to think about.
    if (field.empty() || field.size() > 18)
        return false;
    number = 0;
    for (const char c : field)
    {
        if (c < '0' || c > '9')
            return false;
        number = number * 10 + (c - '0');
    }
    return true;
}

// Gives at least one part, even for an empty text, and keeps empty parts, so an empty notes field
// still counts. The parts are views into text, which must outlive them.
std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true)
    {
        const size_t end = text.find(separator, start);
        if (end == std::string_view::npos)
        {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

bool recordFrom(std::string_view line, RigRecord& record)
{
    const std::vector<std::string_view> fields = split(line, '\t');
    // The count comes first, because the fixed positions below rely on it.
    if (fields.size() != fieldCount || !stateFromWord(fields[0], record.state))
        return false;
    // Checked after the escapes are undone, since that is the name that will be opened.
    if (!unescaped(fields[1], record.fileName) || !isRigFileName(record.fileName))
        return false;
    if (!unescaped(fields[2], record.name) || record.name.empty() || !unescaped(fields[3], record.notes))
        return false;
    if (!numberFrom(fields[4], record.createdMs) || !numberFrom(fields[5], record.modifiedMs) ||
        !numberFrom(fields[6], record.bundleSize) || !numberFrom(fields[7], record.bundleTimeMs))
        return false;
    for (size_t slot = 0; slot < record.cabinetSources.size(); ++slot)
        if (!unescaped(fields[8 + slot], record.cabinetSources[slot]))
            return false;
    return true;
}
} // namespace

std::string writeRigIndex(const std::vector<RigRecord>& records)
{
    std::string text = firstLine + "\n";
    for (const RigRecord& record : records)
    {
        text += stateWord(record.state);
        for (const std::string* field : {&record.fileName, &record.name, &record.notes})
            text += "\t" + escaped(*field);
        // None may be negative, as numberFrom takes no sign.
        for (const int64_t number :
             {record.createdMs, record.modifiedMs, record.bundleSize, record.bundleTimeMs})
            text += "\t" + std::to_string(number);
        for (const std::string& source : record.cabinetSources)
            text += "\t" + escaped(source);
        text += "\n";
    }
    return text;
}

Result readRigIndex(std::string_view text, std::vector<RigRecord>& records)
{
    records.clear();
    // The closing line feed must be there, which also catches a text cut off within its last line.
    if (text.size() > largestRigIndex || text.empty() || text.back() != '\n')
        return TOLVANE_ERROR("Damaged rig index");
    // Leaves the last line feed out, or split would add an empty line that recordFrom refuses. A
    // first line alone is a valid index of no rigs.
    std::vector<std::string_view> lines = split(text.substr(0, text.size() - 1), '\n');
    if (lines.front() != firstLine)
        return TOLVANE_ERROR("Damaged rig index");

    std::vector<RigRecord> read;
    // A usable rig and a deleted one live in different folders, so only one of each per name.
    std::set<std::pair<bool, std::string>> files;
    for (size_t i = 1; i < lines.size(); ++i)
    {
        RigRecord record;
        if (!recordFrom(lines[i], record) ||
            !files.emplace(record.state == RigState::Deleted, record.fileName).second)
            return TOLVANE_ERROR("Damaged rig index");
        read.push_back(std::move(record));
    }
    records = std::move(read);
    return Result::success;
}

} // namespace Lowrig
