// A field as a filter sees it: its name (matched ignoring ASCII case), its type and, when the
// records come as decoded record images, where its slot lies in the image. A filter is parsed
// against the list of a table's fields; field nodes keep the index into that list.
#pragma once

#include "storage/FieldType.h"

#include <string>

namespace tome {

struct FilterField {
    std::string name;
    FieldType type = FieldType::Unknown;
    // Byte offset of the field's slot in a decoded record image, or -1 when not known. Lets a
    // filter read numbers straight from FilterRecord::image().
    int offset = -1;
};

} // namespace tome
