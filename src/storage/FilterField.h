// A field as a filter sees it: its name (matched ignoring ASCII case) and its type. A filter is
// parsed against the list of a table's fields; field nodes keep the index into that list.
#pragma once

#include "storage/FieldType.h"

#include <string>

namespace tome {

struct FilterField {
    std::string name;
    FieldType type = FieldType::Unknown;
};

} // namespace tome
