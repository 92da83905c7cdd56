// CompressAlgo: the base of compression modules; adds a compression level (0 maximum, 1 normal,
// 2 fast, 3 super fast). The base keeps the value and gives it no meaning.
#pragma once

#include "storage/DataProcessAlgo.h"

#include <stdexcept>

namespace tome {

class CompressAlgo : public DataProcessAlgo {
public:
    virtual int level() const { return m_level; }
    virtual void setLevel(int level) { m_level = level; }

private:
    int m_level = 1;
};

// Raised by a module whose input is not a valid stream of its format. A manager that belongs to an
// open database turns it into the damaged-file error of that database.
class CorruptDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace tome
