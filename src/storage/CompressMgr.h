// CompressMgr: the compression manager of an open database (see DataProcessMgr).
#pragma once

#include "storage/CompressAlgo.h"
#include "storage/DataProcessMgr.h"

namespace tome {

class CompressMgr : public DataProcessMgr {
public:
    using DataProcessMgr::DataProcessMgr;

    // Raises "Compression algorithm module '%s' not found" for an unregistered name.
    void select(std::string_view name) override;
    CompressAlgo* algo() const { return static_cast<CompressAlgo*>(current()); }
};

} // namespace tome
