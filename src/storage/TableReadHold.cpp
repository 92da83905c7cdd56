// Table::ReadHold: the file lock held around a long walk (see Table.h).
#include "storage/Table.h"

#include "storage/DBFileIO.h"
#include "storage/Database.h"
#include "storage/FileLock.h"

namespace tome {

Table::ReadHold::ReadHold(Table& table)
{
    if (!table.isOpen() || !table.database())
        return;
    FileLock& lock = table.database()->fileIO().lock();
    lock.acquire();
    m_lock = &lock;
}

Table::ReadHold::~ReadHold()
{
    if (m_lock)
        m_lock->release();
}

} // namespace tome
