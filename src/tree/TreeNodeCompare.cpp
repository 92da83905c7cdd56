/*
 * Orders sibling nodes of the collection tree. compare() applies folder grouping first, then
 * compares the keys that sortKey() picks: the sort name, or the caption with its leading article
 * removed. compareKeys() compares those keys character by character with ASCII letters folded to
 * upper case. Every helper is static, so the only state is the grouping flag.
 */
#include "tree/TreeNodeCompare.h"

#include <algorithm>

namespace shelfwise {
namespace {

char16_t foldAscii(char16_t c)
{
    // Only a to z are raised, so "é" stays as it is and "_" (after "Z") sorts after every letter.
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

// The prefix must be upper case, since only the text side is folded.
bool startsWithFolded(QStringView text, const char* prefix)
{
    qsizetype i = 0;
    for (; prefix[i]; ++i) {
        if (i >= text.size() || foldAscii(text[i].unicode()) != static_cast<char16_t>(prefix[i]))
            return false;
    }
    return true;
}

} // namespace

QStringView TreeNodeCompare::withoutArticle(QStringView caption)
{
    // The length test keeps a caption of three or fewer characters, such as "A B", whole; "A Bug's
    // Life" becomes "Bug's Life".
    if (caption.size() > 3 && startsWithFolded(caption, "A "))
        return caption.mid(2);
    // There is no length test here, so a caption that is exactly "THE " gives an empty key.
    if (startsWithFolded(caption, "THE "))
        return caption.mid(4);
    return caption;
}

QStringView TreeNodeCompare::sortKey(const TreeNodeData& node)
{
    if (!node.sortName.isEmpty())
        return node.sortName;
    return withoutArticle(node.caption);
}

int TreeNodeCompare::compareKeys(QStringView a, QStringView b)
{
    // A key that is a prefix of the other sorts first: "Alien" before "Aliens".
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t ca = foldAscii(a[i].unicode());
        const char16_t cb = foldAscii(b[i].unicode());
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int TreeNodeCompare::compare(const TreeNodeData& a, const TreeNodeData& b) const
{
    // Only FOLDER counts here; BOX nodes sort by key among the DVDs.
    if (m_groupFolders) {
        const bool fa = a.kind == TreeNodeKind::Folder;
        const bool fb = b.kind == TreeNodeKind::Folder;
        if (fa != fb)
            return fa ? -1 : 1;
    }
    return compareKeys(sortKey(a), sortKey(b));
}

} // namespace shelfwise
