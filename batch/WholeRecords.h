// A file that ends at a record's end: when a write to standard output stops
// inside a record (a file-size limit, a full disk), the file is cut back to
// the end of its last whole record, so that a reader never meets half a row.
// A record ends with '\n' (CSV's with "\r\n").
#pragma once

#include <cstdint>
#include <string_view>

namespace qsez {

class WholeRecords {
public:
    // Counts bytes that reached the file.
    void Wrote(std::string_view bytes);
    // After a failed write to fd: when fd is a regular file that ends where
    // its offset stands, cuts it back by the bytes of the unfinished record.
    // Anything else (a pipe, a terminal, a file with more after the offset)
    // is left as it is. Whether the output now ends at a whole record; the
    // run ends with its write's reason either way.
    bool CutBack(int fd) const;

private:
    std::uint64_t sinceRecordEnd_ = 0;
};

}  // namespace qsez
