#include "collection/FolderPlaces.h"

#include <algorithm>

namespace shelfwise {

void FolderPlaces::add(int id, int parent, bool locked, bool box)
{
    if (m_folders.contains(id))
        return;
    m_folders.insert(id, {parent, locked, box});
    m_known.clear();
}

FolderPlaces::Place FolderPlaces::place(int container) const
{
    // 1. Walk up until a root, a folder whose place is known, a missing folder or a circle.
    m_path.clear();
    Place tail;
    for (int c = container;;) {
        if (c == 0 || c == -1) {
            tail.root = c;
            break;
        }
        if (const auto known = m_known.constFind(c); known != m_known.cend()) {
            tail = *known;
            break;
        }
        const auto folder = m_folders.constFind(c);
        if (folder == m_folders.cend()) {
            tail.complete = false;
            break;
        }
        if (const auto seen = std::find(m_path.begin(), m_path.end(), c); seen != m_path.end()) {
            // A circle: each folder on it passes through all of it.
            tail.complete = false;
            for (auto it = seen; it != m_path.end(); ++it) {
                const Folder& f = m_folders[*it];
                tail.locked = tail.locked || f.locked;
                tail.throughBox = tail.throughBox || f.box;
            }
            for (auto it = seen; it != m_path.end(); ++it)
                m_known.insert(*it, tail);
            m_path.erase(seen, m_path.end());
            break;
        }
        m_path.push_back(c);
        c = folder->parent;
    }
    // 2. Back down the path, each folder adding itself to what lies above it.
    for (auto it = m_path.rbegin(); it != m_path.rend(); ++it) {
        const Folder& f = m_folders[*it];
        tail.locked = tail.locked || f.locked;
        tail.throughBox = tail.throughBox || f.box;
        m_known.insert(*it, tail);
    }
    return tail;
}

} // namespace shelfwise
