#pragma once

#include "Rigs/Rig.h"
#include "Rigs/RigIndex.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <string>
#include <vector>

// The player's rigs: one backup bundle each in a folder, named as the player typed, with an index
// beside them for what a bundle cannot hold. One thread at a time per object (the window's message
// thread, or the tool's one thread); every file it writes is replaced whole, so another program
// reading the folder meanwhile sees the old file or the new one, and the next open() of any
// library over the folder takes in what another one changed.

namespace Lowrig
{

// The folder of the player's rigs: "Rigs" beside the settings file.
juce::File rigsFolderBeside(const juce::File& settingsFile);

// What the player keeps about a rig beside its sound.
struct RigDetails
{
    std::string notes;
    std::array<std::string, Tolvane::TolvaneData::cabinetSlotCount> cabinetSources;
};

class RigLibrary
{
public:
    using Clock = std::function<int64_t()>; // milliseconds since 1970

    // Nothing is read before open(). The clock dates saves; the system's clock by default.
    explicit RigLibrary(const juce::File& folder, Clock clock = {});

    // Reads the index ("rigs.index" in the folder) and takes in every bundle it does not know or
    // that changed since, reading only those. A missing or damaged index is rebuilt from the
    // bundles (a damaged one kept aside as "rigs.index.damaged"), names then coming from the file
    // names. Creates the folder when there is none. Fails with "Failed to create the rigs folder" or
    // "Failed to write the rig index"; what was found is listed either way.
    Tolvane::Result open();

    // The rigs, usable and damaged, by name ignoring case, in the order of the characters' code points.
    std::vector<RigRecord> list() const;
    // Those whose name holds text, ignoring case (all for empty text).
    std::vector<RigRecord> search(const std::string& text) const;
    // The deleted rigs that restore() can bring back, the latest deleted last.
    std::vector<RigRecord> deleted() const;
    bool contains(const std::string& name) const;

    // Reads the rig's bundle. A bundle that does not read as a whole rig is marked damaged and
    // fails with "The rig's bundle is damaged"; "No rig of that name" when there is none.
    Tolvane::Result load(const std::string& name, Rig& rig);

    // Writes rig under name, replacing the sound of a rig of that name (keeping its creation
    // time) or making a new one. Fails with "A rig needs a name" for an empty name, with the
    // bundle's write failure, or "Failed to write the rig index".
    Tolvane::Result save(const std::string& name, const Rig& rig, const RigDetails& details);
    Tolvane::Result setDetails(const std::string& name, const RigDetails& details);

    // Adds the rig a backup bundle holds under name, each cabinet's source the bundle's path.
    // Fails with the bundle's read failure or the failure of rigFromArchive, or as save and
    // "There is already a rig of that name".
    Tolvane::Result addBundle(const juce::File& bundle, const std::string& name);
    // Writes the rig as a backup bundle at target, replacing it whole.
    Tolvane::Result exportRig(const std::string& name, const juce::File& target);

    // Fail with "No rig of that name", "There is already a rig of that name", "A rig needs a
    // name", "Failed to move the rig's bundle", or the index's write failure.
    Tolvane::Result rename(const std::string& name, const std::string& newName);
    Tolvane::Result duplicate(const std::string& name, const std::string& newName);
    // Moves the rig's bundle into the trash folder ("Trash" in the folder).
    Tolvane::Result remove(const std::string& name);
    // Brings back the latest deleted rig of that name: "No deleted rig of that name" when none.
    Tolvane::Result restore(const std::string& name);

    const juce::File& folder() const { return rigsFolder; }

private:
    juce::File bundleFile(const RigRecord& record) const;
    RigRecord* findRecord(const std::string& name);
    const RigRecord* findRecord(const std::string& name) const;
    std::string freeFileName(const std::string& name, bool inTrash) const;
    std::string freeName(const std::string& name) const;
    void takeInBundle(const juce::File& file, bool inTrash, std::vector<RigRecord>& known);
    void noteBundle(RigRecord& record) const;
    Tolvane::Result checkNewName(const std::string& name) const;
    Tolvane::Result writeBundle(RigRecord& record, const Rig& rig);
    Tolvane::Result writeIndex() const;

    juce::File rigsFolder;
    juce::File trashFolder;
    juce::File indexFile;
    Clock clock;
    std::vector<RigRecord> records;
};

} // namespace Lowrig
