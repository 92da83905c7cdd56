// The parsed form of a filter expression: a tree of typed nodes, all owned by one FilterNodes list.
#pragma once

#include "storage/FieldType.h"
#include "storage/Value.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tome {

class LikePattern;

enum class FilterNodeKind : std::uint8_t { Field, Constant, Function, Operator };

enum class FilterOp : std::uint8_t {
    None = 0,
    Equal = 3,
    NotEqual = 4,
    Greater = 5,
    Less = 6,
    GreaterEqual = 7,
    LessEqual = 8,
    Not = 9,
    And = 10,
    Or = 11,
    Add = 12,
    Subtract = 13,
    Multiply = 14,
    Divide = 15,
    Like = 17,
    In = 18,
};

enum class FilterFunction : std::uint8_t {
    None = 0,
    Upper = 1,
    Lower = 2,
    Substring = 3,
    Trim = 4,
    TrimLeft = 5,
    TrimRight = 6,
    Year = 7,
    Month = 8,
    Day = 9,
    Hour = 10,
    Minute = 11,
    Second = 12,
    GetDate = 13,
};

constexpr bool isComparisonOp(FilterOp op) { return op >= FilterOp::Equal && op <= FilterOp::LessEqual; }

struct FilterNode {
    FilterNodeKind kind = FilterNodeKind::Constant;
    FilterOp op = FilterOp::None;
    FilterFunction function = FilterFunction::None;
    FieldType type = FieldType::Unknown; // the result type; comparisons and logic give Boolean
    int field = -1;                       // field nodes: index into the field list
    Value constant;                       // constant nodes
    // Text constants: characters before the first "*", or npos when the constant holds none.
    std::size_t partial = std::string_view::npos;
    FilterNode* left = nullptr;  // binary operators; NOT's operand; IN's tested value
    FilterNode* right = nullptr; // binary operators
    // Function arguments; IN's list; the operands of AND and OR, in order (a chain "a AND b AND c"
    // is one node, so long chains never make a deep tree).
    std::vector<FilterNode*> args;
    int depth = 1;                 // height of the subtree
    // LIKE with a constant pattern: the pattern, prepared once.
    std::shared_ptr<const LikePattern> like;

    // Evaluation scratch, reused for every record so evaluating allocates nothing once warm.
    ValueView result;
    std::string buffer;
};

class FilterNodes {
public:
    FilterNode* add()
    {
        nodes_.push_back(std::make_unique<FilterNode>());
        return nodes_.back().get();
    }
    auto begin() const { return nodes_.begin(); }
    auto end() const { return nodes_.end(); }

private:
    std::vector<std::unique_ptr<FilterNode>> nodes_;
};

} // namespace tome
