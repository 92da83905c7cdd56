// Parsing a filter expression into typed nodes.
//
// Grammar, lowest precedence first (binary operators of one level associate to the left):
//   expression  = conjunction { OR conjunction }
//   conjunction = negation { AND negation }
//   negation    = [ NOT ] comparison
//   comparison  = sum [ ( = | <> | < | <= | > | >= | LIKE ) sum | IN ( expression { , expression } ) ]
//   sum         = product { ( + | - ) product }
//   product     = operand { ( * | / ) operand }
//   operand     = function ( [ expression { , expression } ] ) | True | False | name | [name]
//               | number | 'text' | ( expression )
// The type rules are checked while the tree is built; every violation is "Type mismatch in
// expression". Text constants that read as dates are converted where they meet a date or time.
#pragma once

#include "storage/FilterField.h"
#include "storage/FilterLexer.h"
#include "storage/FilterNode.h"
#include "storage/Locale.h"

#include <span>
#include <string_view>

namespace tome {

class FilterParser {
public:
    // `now` is the date-time stamp GETDATE gives and two-digit years are placed around.
    FilterParser(std::string_view text, std::span<const FilterField> fields, const Locale& locale, double now,
                 FilterNodes& nodes);

    // The root of the tree; raises tome::Error with the exact message of the first fault.
    FilterNode* parse();

private:
    FilterNode* expression();
    FilterNode* conjunction();
    FilterNode* negation();
    FilterNode* comparison();
    FilterNode* sum();
    FilterNode* product();
    FilterNode* operand();
    FilterNode* functionCall(int function);
    FilterNode* field(const std::string& name);

    FilterNode* makeNode(FilterNodeKind kind);
    FilterNode* makeOperator(FilterOp op, FilterNode* left, FilterNode* right);
    FilterNode* makeChain(FilterOp op, FilterNode* first);
    void checkBoolean(const FilterNode* node);
    FilterNode* makeComparison(FilterOp op, FilterNode* left, FilterNode* right);
    FilterNode* makeArithmetic(FilterOp op, FilterNode* left, FilterNode* right);
    void checkComparable(FilterOp op, FilterNode* left, FilterNode* right, bool convertLeft);
    bool convertDateText(FilterNode* node, FieldType target);
    void finish(FilterNode* node);

    void advance();
    bool atKeyword(const char* word) const;
    std::string foundText() const;
    [[noreturn]] void expected(const char* what) const;

    FilterLexer lexer_;
    FilterToken token_;
    std::span<const FilterField> fields_;
    const Locale& locale_;
    double now_;
    int currentYear_;
    FilterNodes& nodes_;
    int nesting_ = 0;
};

} // namespace tome
