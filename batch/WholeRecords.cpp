/*
 * Tracks how many bytes follow the last line end, so that a partial record can be cut off.
 */
#include "WholeRecords.h"

#include <sys/stat.h>
#include <unistd.h>

namespace qsez {

void WholeRecords::Wrote(std::string_view bytes)
{
    // After "a\nbc" the count is 4 - 1 - 1 = 2.
    const std::size_t lastEnd = bytes.rfind('\n');
    if (lastEnd == std::string_view::npos)
        sinceRecordEnd_ += bytes.size();
    else
        sinceRecordEnd_ = bytes.size() - lastEnd - 1;
}

bool WholeRecords::CutBack(int fd) const
{
    if (sinceRecordEnd_ == 0) return true;
    struct stat file {};
    if (fstat(fd, &file) != 0 || !S_ISREG(file.st_mode)) return false;
    const off_t offset = lseek(fd, 0, SEEK_CUR);
    // Unless the offset is the file's end, the cut would remove the wrong bytes.
    if (offset < 0 || offset != file.st_size || static_cast<std::uint64_t>(offset) < sinceRecordEnd_) return false;
    // Only ever shrinks the file, which a size limit allows.
    return ftruncate(fd, offset - static_cast<off_t>(sinceRecordEnd_)) == 0;
}

}  // namespace qsez
