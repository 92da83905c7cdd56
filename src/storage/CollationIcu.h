// The Collation of a user's locale, by ICU: tertiary strength, secondary when case is ignored.
#pragma once

#include "storage/Collation.h"

#include <memory>
#include <string>

struct UCollator;

namespace tome {

class CollationIcu final : public Collation {
public:
    // `localeName` is an ICU locale identifier such as "en_US" or "de_DE"; an empty name uses the
    // root collation. Raises tome::Error when ICU cannot open a collator for it.
    explicit CollationIcu(const std::string& localeName);
    ~CollationIcu() override;

    CollationIcu(const CollationIcu&) = delete;
    CollationIcu& operator=(const CollationIcu&) = delete;

    int compare(std::string_view a, std::string_view b, bool ignoreCase) const override;
    void sortKey(std::string_view text, bool ignoreCase, std::string& key) const override;

private:
    struct CollatorCloser {
        void operator()(UCollator* c) const;
    };
    std::unique_ptr<UCollator, CollatorCloser> tertiary_;
    std::unique_ptr<UCollator, CollatorCloser> secondary_;
};

} // namespace tome
