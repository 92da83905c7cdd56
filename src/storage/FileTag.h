// FileTag: the first 12 bytes of a database file -- "TomeDB", NUL, then the version text ("2.0"),
// NUL-terminated and zero-filled.
//
// A file is accepted when its signature (bytes 0..6 up to the first NUL) is exactly "TomeDB" and
// its version text (bytes 7..11 up to the first NUL) is not "1.00" and does not sort after "2.0"
// byte by byte. Anything else that sorts before "2.0" is accepted as well.
#pragma once

#include "storage/DataProcessAlgo.h"

#include <string>

namespace tome {

class ByteReader;

struct FileTag {
    std::string signature = "TomeDB";
    std::string version = "2.0";

    Bytes encode() const;
    static FileTag decode(ByteReader& in);

    // Raises "Database file '%s' is a invalid TomeDB", "Version 1.00 is not compatible" or
    // "Version of database file is too High".
    void validate(const std::string& fileName) const;
};

} // namespace tome
