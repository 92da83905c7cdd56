/*
 * Checks withCollectionExtension over a table of paths: an existing .swl in any case is kept, any
 * other last suffix is replaced, a dot inside a folder name is not taken as a suffix, and an empty
 * path stays empty.
 */
#include "collection/CollectionExtension.h"

#include <gtest/gtest.h>

namespace shelfwise {
namespace {

TEST(CollectionExtension, ChangesOnlyWhenDifferentIgnoringCase)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/c/films.swl", "/c/films.swl"},
        {"/c/films.SWL", "/c/films.SWL"},
        {"/c/films.txt", "/c/films.swl"},
        {"/c/films", "/c/films.swl"},
        {"/c/my.dir/films", "/c/my.dir/films.swl"},
        {"/c/films.backup.db", "/c/films.backup.swl"},
        {"/c/films.", "/c/films.swl"},
        {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(withCollectionExtension(QString::fromLatin1(in)).toStdString(), out) << in;
}

} // namespace
} // namespace shelfwise
