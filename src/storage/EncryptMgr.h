// EncryptMgr: the encryption manager of an open database (see DataProcessMgr).
//
// After every encode and decode -- whole strings or buffers in place -- the module's chaining
// state is reset to the initial vector, so each field value, blob and comment block is processed
// on its own from the same starting state.
#pragma once

#include "storage/DataProcessMgr.h"
#include "storage/EncryptAlgo.h"

namespace tome {

class EncryptMgr : public DataProcessMgr {
public:
    using DataProcessMgr::DataProcessMgr;

    // Raises "Encryption algorithm module '%s' not found" for an unregistered name.
    void select(std::string_view name) override;
    EncryptAlgo* algo() const { return static_cast<EncryptAlgo*>(current()); }

    // All raise "General error" when no module is selected.
    void setMode(int mode);
    void initKey(std::string_view password);
    void encodeBuffer(std::span<std::uint8_t> data);
    void decodeBuffer(std::span<std::uint8_t> data);

protected:
    void afterOperation() override;

private:
    EncryptAlgo& encryptAlgo() const;
};

} // namespace tome
