// CollectionSeeder: loads the DVDs of a collection into the title service as visible titles -- a
// club or a family seeds its shared service from one catalogue. Each DVD goes through the same form
// fields as an upload from the program, so a seeded title reads exactly like an uploaded one.
#pragma once

#include "TitleStore.h"

#include <optional>
#include <string>

namespace titled {

// The number of titles stored, or nothing (with the reason on stderr) when the collection could
// not be read.
std::optional<int> seedFromCollection(TitleStore& store, const std::string& collection,
                                      const std::optional<std::string>& password);

} // namespace titled
