/*
 * Handles the files of one slice set for the console. firstMissingSlice looks for slices 1 to
 * sliceCount in turn, rebuild appends them to a target that must not exist yet, and deleteSet
 * removes the script, slices, batch file and readme. The paths come from the SliceSet built from
 * the script path; the caller gives the slice count and the target path.
 */
#include "SliceSetFiles.h"

#include "Console.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "slice/HashingCopy.h"

namespace kerflite {

namespace {

// Many blocks per call, so the kernel moves the data without a round trip per block.
constexpr std::int64_t kCopyRun = std::int64_t{2048} * 32768;

} // namespace

SliceSetFiles::SliceSetFiles(const std::string& scriptPath, int sliceCount, std::string targetPath)
    : m_set(slice::SliceSet::of(scriptPath)), m_sliceCount(sliceCount), m_targetPath(std::move(targetPath)) {}

std::optional<int> SliceSetFiles::firstMissingSlice() const {
    for (int n = 1; n <= m_sliceCount; ++n) {
        const std::string path = m_set.slicePath(n);
        // Stops at the first absent slice, so the slices after it are neither looked at nor made
        // writable.
        if (!platform::regularFileExists(path))
            return n;
        platform::unprotect(path);
    }
    return std::nullopt;
}

std::int64_t SliceSetFiles::rebuild(Console& console, slice::HashingCopy* hashing) const {
    // createNew opens with O_EXCL, so an existing target throws instead of being overwritten.
    platform::File target = platform::File::createNew(m_targetPath);
    std::int64_t written = 0;
    for (int n = 1; n <= m_sliceCount; ++n) {
        const std::string path = m_set.slicePath(n);
        platform::File slice = platform::File::openRead(path);
        // The size line shows the slice file's size, while written adds up what the copies
        // actually moved.
        const std::int64_t size = platform::fileSize(path);
        // Copies runs of up to kCopyRun bytes until a run moves nothing; with hashing, the bytes
        // also pass through it.
        while (const std::int64_t moved =
                   hashing ? hashing->move(slice, target, kCopyRun) : slice.copyTo(target, kCopyRun))
            written += moved;
        console.line(path + ": " + std::to_string(size) + " octet(s)");
        slice.close();
    }
    target.close();
    return written;
}

void SliceSetFiles::deleteSet() const {
    auto remove = [this](const std::string& path) {
        // Absent files are passed over, and a file that sameFile finds to be the target is kept.
        if (platform::fileExists(path) && !platform::sameFile(path, m_targetPath)) {
            platform::unprotect(path);
            platform::removeFile(path);
        }
    };
    remove(m_set.scriptPath());
    for (int n = 1; n <= m_sliceCount; ++n)
        remove(m_set.slicePath(n));
    remove(m_set.batchPath());
    remove(m_set.readmePath());
}

} // namespace kerflite
