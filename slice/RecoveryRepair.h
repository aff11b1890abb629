#pragma once

#include "RecoveryReader.h"
#include "WorkerPool.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace slice {

// Finds which covered files are missing or damaged, block by block, and
// rebuilds them from the recovery blocks: the lost blocks are solved for by
// Gaussian elimination in GF(2^16), then summed from the sound blocks and the
// recovery data on every core.
class RecoveryRepair {
public:
    // nameOf(name) is the name under which folder holds the set's own file
    // of that name, empty for a name that is not one of its files: such a
    // file is never opened, and its blocks count as lost.
    RecoveryRepair(RecoveryData data, const platform::Folder& folder,
                   std::function<std::string(const std::string& name)> nameOf, unsigned threads = 0);
    ~RecoveryRepair();

    struct FileState {
        std::string name;
        std::string localName; // in the folder; empty when not one of the set's files
        bool sound = false;
        std::int64_t lostBlocks = 0;
        std::int64_t blocks = 0;
    };
    // A faster judge of a whole file than its blocks' MD5 (a fingerprint the
    // caller trusts): asked first for each file of the set whose size is the
    // recorded one, on the checking threads; true spares the file its MD5s.
    using Vouch = std::function<bool(const std::string& localName, const platform::File& opened)>;
    void vouchWith(Vouch vouch) { m_vouch = std::move(vouch); }

    // Reads every covered file of the set and, when blocks are lost, checks
    // the recovery blocks' MD5. Throws platform::FileError for a file that
    // is there but cannot be read as a regular file.
    void check();
    const std::vector<FileState>& files() const { return m_states; }
    std::int64_t lostBlocks() const;
    // Sound recovery blocks with distinct exponents.
    std::int64_t recoveryBlocks() const { return static_cast<std::int64_t>(m_sound.size()); }
    std::int64_t blockSize() const { return m_data.blockSize; }

    // Rebuilds each unsound file of the set through a hidden file renamed
    // onto its name once its MD5 is the recorded one; repaired(localName)
    // after each. Throws platform::UserError when the recovery blocks cannot
    // give the lost ones, before anything is written.
    void repair(const std::function<void(const std::string& localName)>& repaired);

private:
    void checkFile(std::size_t file);
    void checkBlock(std::size_t file, std::int64_t block);

    RecoveryData m_data;
    platform::Folder m_folder;
    std::function<std::string(const std::string&)> m_nameOf;
    Vouch m_vouch;
    WorkerPool m_pool;
    std::vector<FileState> m_states;
    std::vector<std::shared_ptr<const platform::File>> m_opened; // per covered file, null when absent
    std::vector<std::vector<char>> m_blockSound;                  // per file, per block
    std::vector<RecoveryData::Block> m_sound;
};

} // namespace slice
