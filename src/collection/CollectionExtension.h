// Collection files carry the extension ".swl". A path given with another extension (or none) gets
// ".swl"; one that already ends in ".swl" in any letter case keeps its spelling.
#pragma once

#include <QString>

namespace shelfwise {

QString withCollectionExtension(const QString& path);

} // namespace shelfwise
