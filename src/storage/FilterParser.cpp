/*
 * Builds a typed node tree from filter text by recursive descent, one method per grammar level,
 * each calling the next tighter one. token_ holds the current token and advance() pulls the next
 * from the lexer, so each grammar method starts on its first token and returns on the first one it
 * did not consume. Nodes are created in the caller's FilterNodes list and typed as they are built:
 * the make helpers check operand types and throw Error on the first mismatch, and finish() records
 * each subtree's height. Text constants that meet a date or time are rewritten in place into that
 * type, using the locale and the year of now.
 */
#include "storage/FilterParser.h"

#include "storage/CompareValues.h"
#include "storage/Error.h"
#include "storage/FilterDateText.h"
#include "storage/NameText.h"
#include "storage/ValueDate.h"

#include <algorithm>

namespace tome {

namespace {

// Deeper nesting than this is refused before it can exhaust the stack, while parsing or evaluating.
constexpr int kMaxNesting = 128;
// Caps the tree height that finish() computes. Left-associated operators raise it without any
// nesting: in "1+1+...+1" each + adds a level, so about a thousand terms are refused even though
// kMaxNesting is never reached.
constexpr int kMaxDepth = 1000;

// Ordered as FilterFunction from Upper on, so name index f maps to the enumerator with value f +
// 1; operand() relies on this order and on there being 13 names.
constexpr const char* kFunctionNames[] = {"UPPER",  "LOWER",  "SUBSTRING", "TRIM",   "TRIMLEFT", "TRIMRIGHT", "YEAR",
                                          "MONTH",  "DAY",    "HOUR",      "MINUTE", "SECOND",   "GETDATE"};

[[noreturn]] void typeMismatch() { throw Error("Type mismatch in expression"); }
[[noreturn]] void tooComplex() { throw Error("Filter expression too complex"); }

// Only String-typed constants count: once convertDateText retypes a constant it no longer matches,
// so it is never converted twice.
bool isTextConstant(const FilterNode* n) { return n->kind == FilterNodeKind::Constant && n->type == FieldType::String; }

// Orders numeric types for arithmeticType; 0 means not ranked here. Integer and AutoInc share a
// rank.
int arithmeticRank(FieldType t)
{
    switch (t) {
    case FieldType::Smallint: return 1;
    case FieldType::Word: return 2;
    case FieldType::Integer:
    case FieldType::AutoInc: return 3;
    case FieldType::Largeint: return 4;
    case FieldType::Float: return 5;
    case FieldType::Currency: return 6;
    default: return 0;
    }
}

// The result type of + - * on two numbers: the higher-ranked type; small integer kinds widen to Integer.
FieldType arithmeticType(FieldType a, FieldType b)
{
    // Ties go to a. Example: Word (2) with Smallint (1) picks Word, which widens to Integer;
    // Largeint (4) with Float (5) gives Float.
    const FieldType t = arithmeticRank(a) >= arithmeticRank(b) ? a : b;
    if (t == FieldType::Smallint || t == FieldType::Word || t == FieldType::AutoInc)
        return FieldType::Integer;
    return t;
}

// Year of a stamp, for placing two-digit years; 2000 when the stamp does not split into a valid
// date.
int yearOf(double stamp)
{
    if (const auto split = splitDateTime(stamp))
        if (const auto date = dateFromDayNumber(split->dayNumber))
            return date->year;
    return 2000;
}

} // namespace

// currentYear_ is worked out once from now, so every date text in one expression is read against
// the same year.
FilterParser::FilterParser(std::string_view text, std::span<const FilterField> fields, const Locale& locale, double now,
                           FilterNodes& nodes)
    : lexer_(text, locale), fields_(fields), locale_(locale), now_(now), currentYear_(yearOf(now)), nodes_(nodes)
{
}

// advance() loads the first token before any grammar method runs. Nodes made before a throw stay
// in the node list.
FilterNode* FilterParser::parse()
{
    advance();
    FilterNode* root = expression();
    if (token_.kind != FilterTokenKind::End)
        throw Error("Filter expression incorrectly terminated");
    if (root->type != FieldType::Boolean)
        typeMismatch(); // a filter decides yes or no for each record
    return root;
}

void FilterParser::advance() { token_ = lexer_.next(); }

// Keywords are only plain Name tokens, matched without case, so a bracketed [AND] is always taken
// as a field name.
bool FilterParser::atKeyword(const char* word) const
{
    return token_.kind == FilterTokenKind::Name && sameWordIgnoringCase(token_.text, word);
}

// Gives messages such as "')' expected but 'x' found", or "... but nothing found" at the end of
// the text.
std::string FilterParser::foundText() const
{
    if (token_.kind == FilterTokenKind::End)
        return "nothing";
    return "'" + token_.text + "'";
}

void FilterParser::expected(const char* what) const
{
    throw Error(std::string(what) + " expected but " + foundText() + " found");
}

FilterNode* FilterParser::makeNode(FilterNodeKind kind)
{
    FilterNode* n = nodes_.add();
    n->kind = kind;
    return n;
}

// Height is one more than the tallest of left, right and args. Field and constant nodes are never
// finished and keep the default 1, so "Qty = 5" gives the comparison height 2. Parentheses add no
// node and so no height.
void FilterParser::finish(FilterNode* node)
{
    int depth = 0;
    for (const FilterNode* child : {node->left, node->right})
        if (child)
            depth = std::max(depth, child->depth);
    for (const FilterNode* child : node->args)
        depth = std::max(depth, child->depth);
    node->depth = depth + 1;
    if (node->depth > kMaxDepth)
        tooComplex();
}

// nesting_ counts the expression() calls open at once; each parenthesis, function argument and IN
// element enters here. The top level counts 1, so at most 127 parentheses can nest inside it
// before recursion is refused.
FilterNode* FilterParser::expression()
{
    if (++nesting_ > kMaxNesting)
        tooComplex();
    FilterNode* first = conjunction();
    FilterNode* result = atKeyword("OR") ? makeChain(FilterOp::Or, first) : first;
    --nesting_;
    return result;
}

FilterNode* FilterParser::conjunction()
{
    FilterNode* first = negation();
    return atKeyword("AND") ? makeChain(FilterOp::And, first) : first;
}

// first AND x AND y ... (or OR): one node holding the operands in order.
FilterNode* FilterParser::makeChain(FilterOp op, FilterNode* first)
{
    // For AND each further operand is a negation; for OR it is a whole conjunction, which absorbs
    // its own ANDs, so "a OR b AND c" groups as a OR (b AND c). The node's height is one above its
    // tallest operand, however many operands it holds.
    checkBoolean(first);
    FilterNode* n = makeNode(FilterNodeKind::Operator);
    n->op = op;
    n->type = FieldType::Boolean;
    n->args.push_back(first);
    const char* keyword = op == FilterOp::And ? "AND" : "OR";
    while (atKeyword(keyword)) {
        advance();
        FilterNode* next = op == FilterOp::And ? negation() : conjunction();
        checkBoolean(next);
        n->args.push_back(next);
    }
    finish(n);
    return n;
}

void FilterParser::checkBoolean(const FilterNode* node)
{
    if (node->type != FieldType::Boolean)
        typeMismatch();
}

// NOT takes one comparison, not another NOT: in "NOT NOT a" the second NOT reaches operand() and
// raises "Expression expected"; parentheses allow it.
FilterNode* FilterParser::negation()
{
    if (!atKeyword("NOT"))
        return comparison();
    advance();
    return makeOperator(FilterOp::Not, comparison(), nullptr);
}

// At most one comparison operator per level: in "a = b = c" the second = is left for the caller,
// which has no rule for it and fails.
FilterNode* FilterParser::comparison()
{
    FilterNode* left = sum();
    FilterOp op = FilterOp::None;
    switch (token_.kind) {
    case FilterTokenKind::Equal: op = FilterOp::Equal; break;
    case FilterTokenKind::NotEqual: op = FilterOp::NotEqual; break;
    case FilterTokenKind::Less: op = FilterOp::Less; break;
    case FilterTokenKind::LessEqual: op = FilterOp::LessEqual; break;
    case FilterTokenKind::Greater: op = FilterOp::Greater; break;
    case FilterTokenKind::GreaterEqual: op = FilterOp::GreaterEqual; break;
    default:
        if (atKeyword("LIKE"))
            op = FilterOp::Like;
        else if (atKeyword("IN"))
            op = FilterOp::In;
        break;
    }
    if (op == FilterOp::None)
        return left;
    advance();
    // LIKE and the six comparisons take one sum on the right; IN takes a parenthesised list
    // instead.
    if (op != FilterOp::In)
        return makeComparison(op, left, sum());

    if (token_.kind != FilterTokenKind::LeftParen)
        expected("'('");
    advance();
    // An empty list is refused here, before any node is made.
    if (token_.kind == FilterTokenKind::RightParen)
        throw Error("IN predicate list may not be empty");
    FilterNode* in = makeNode(FilterNodeKind::Operator);
    in->op = FilterOp::In;
    in->type = FieldType::Boolean;
    in->left = left;
    for (;;) {
        FilterNode* element = expression();
        // Each element is checked as if compared with =, so Boolean elements are allowed. A text
        // element facing a date left side is converted, but the one left node is shared by every
        // element, so convertLeft is false and a text left side against a date element is a
        // mismatch.
        checkComparable(FilterOp::Equal, left, element, /*convertLeft=*/false);
        in->args.push_back(element);
        if (token_.kind == FilterTokenKind::Comma) {
            advance();
            continue;
        }
        if (token_.kind != FilterTokenKind::RightParen)
            expected("')' or ','");
        advance();
        break;
    }
    finish(in);
    return in;
}

FilterNode* FilterParser::sum()
{
    // Loops rather than recurses so operators associate left: "a - b - c" is (a - b) - c.
    // product() binds tighter, so "a + b * c" is a + (b * c).
    FilterNode* left = product();
    for (;;) {
        if (token_.kind == FilterTokenKind::Plus) {
            advance();
            left = makeArithmetic(FilterOp::Add, left, product());
        } else if (token_.kind == FilterTokenKind::Minus) {
            advance();
            left = makeArithmetic(FilterOp::Subtract, left, product());
        } else {
            return left;
        }
    }
}

FilterNode* FilterParser::product()
{
    FilterNode* left = operand();
    for (;;) {
        if (token_.kind == FilterTokenKind::Star) {
            advance();
            left = makeArithmetic(FilterOp::Multiply, left, operand());
        } else if (token_.kind == FilterTokenKind::Slash) {
            advance();
            left = makeArithmetic(FilterOp::Divide, left, operand());
        } else {
            return left;
        }
    }
}

FilterNode* FilterParser::operand()
{
    switch (token_.kind) {
    case FilterTokenKind::Name: {
        // Keywords cannot start an operand; this is also where "NOT NOT a" fails.
        for (const char* k : {"AND", "OR", "NOT", "LIKE", "IN"})
            if (atKeyword(k))
                expected("Expression");
        // True and False match without case and become Boolean constants.
        if (atKeyword("True") || atKeyword("False")) {
            FilterNode* n = makeNode(FilterNodeKind::Constant);
            n->type = FieldType::Boolean;
            n->constant = Value::boolean(atKeyword("True"));
            advance();
            return n;
        }
        // A function name counts only when '(' follows it, so a field named like a function, Year
        // say, still resolves as a field when written alone.
        if (lexer_.nextNonBlankIs('(')) {
            for (int f = 0; f < 13; ++f)
                if (atKeyword(kFunctionNames[f]))
                    return functionCall(f + 1);
        }
        const std::string name = token_.text;
        advance();
        return field(name);
    }
    case FilterTokenKind::BracketName: {
        const std::string name = token_.text;
        advance();
        return field(name);
    }
    case FilterTokenKind::Integer:
    case FilterTokenKind::Float:
    case FilterTokenKind::Text: {
        FilterNode* n = makeNode(FilterNodeKind::Constant);
        if (token_.kind == FilterTokenKind::Integer) {
            n->type = FieldType::Integer;
            n->constant = Value::integer(token_.integer);
        } else if (token_.kind == FilterTokenKind::Float) {
            n->type = FieldType::Float;
            n->constant = Value::real(token_.real);
        } else {
            n->type = FieldType::String;
            n->constant = Value::text(token_.text);
            n->partial = partialLength(token_.text);
        }
        advance();
        return n;
    }
    // Parentheses make no node of their own: the inner tree is returned as it is.
    case FilterTokenKind::LeftParen: {
        advance();
        FilterNode* inner = expression();
        if (token_.kind != FilterTokenKind::RightParen)
            expected("')'");
        advance();
        return inner;
    }
    // expected() never returns, so no value is needed after the switch.
    default: expected("Expression");
    }
}

FilterNode* FilterParser::functionCall(int function)
{
    // operand() has already seen '(' after the name, so the two advances skip exactly the name and
    // the parenthesis.
    FilterNode* n = makeNode(FilterNodeKind::Function);
    n->function = static_cast<FilterFunction>(function);
    advance(); // the name
    advance(); // "("
    // Empty parentheses leave args empty; otherwise the arguments are full expressions separated
    // by commas, and the loop stops on ')' without consuming it.
    if (token_.kind != FilterTokenKind::RightParen) {
        for (;;) {
            n->args.push_back(expression());
            if (token_.kind == FilterTokenKind::Comma) {
                advance();
                continue;
            }
            if (token_.kind != FilterTokenKind::RightParen)
                expected("')' or ','");
            break;
        }
    }
    advance(); // ")"

    const auto& a = n->args;
    // Argument count and types are checked only after all arguments are parsed, so a wrong count
    // is reported as a type mismatch, not a syntax error.
    switch (n->function) {
    case FilterFunction::Upper:
    case FilterFunction::Lower:
    case FilterFunction::Trim:
    case FilterFunction::TrimLeft:
    case FilterFunction::TrimRight:
        if (a.size() != 1 || !isTextLikeType(a[0]->type))
            typeMismatch();
        n->type = FieldType::String;
        break;
    case FilterFunction::Substring:
        if (a.size() != 3 || !isTextLikeType(a[0]->type))
            typeMismatch();
        // Start and length must be integer literals themselves: SUBSTRING(Name, 1 + 1, 2) is a
        // mismatch because 1 + 1 is an operator node.
        for (int i = 1; i <= 2; ++i)
            if (a[static_cast<std::size_t>(i)]->kind != FilterNodeKind::Constant
                || a[static_cast<std::size_t>(i)]->type != FieldType::Integer)
                typeMismatch();
        n->type = FieldType::String;
        break;
    case FilterFunction::Year:
    case FilterFunction::Month:
    case FilterFunction::Day:
        if (a.size() != 1 || (a[0]->type != FieldType::Date && a[0]->type != FieldType::DateTime))
            typeMismatch();
        n->type = FieldType::Integer;
        break;
    case FilterFunction::Hour:
    case FilterFunction::Minute:
    case FilterFunction::Second:
        if (a.size() != 1 || (a[0]->type != FieldType::Time && a[0]->type != FieldType::DateTime))
            typeMismatch();
        n->type = FieldType::Integer;
        break;
    case FilterFunction::GetDate:
        if (!a.empty())
            typeMismatch();
        n->type = FieldType::DateTime;
        // GETDATE is fixed at parse time: the node keeps now_ as its constant, so every record
        // sees the same stamp.
        n->constant = Value::dateTime(now_);
        break;
    case FilterFunction::None: typeMismatch();
    }
    finish(n);
    return n;
}

FilterNode* FilterParser::field(const std::string& name)
{
    // Takes the first field in list order that sameName matches and stores its index, by which the
    // record is read; an unknown name raises "Field '...' not found".
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        if (sameName(fields_[i].name, name)) {
            FilterNode* n = makeNode(FilterNodeKind::Field);
            n->field = static_cast<int>(i);
            n->type = fields_[i].type;
            return n;
        }
    }
    throw Error("Field '" + name + "' not found");
}

FilterNode* FilterParser::makeOperator(FilterOp op, FilterNode* left, FilterNode* right)
{
    // A null right means a unary operator, as NOT passes it; only operands that are present must
    // be Boolean.
    if (left->type != FieldType::Boolean || (right && right->type != FieldType::Boolean))
        typeMismatch();
    FilterNode* n = makeNode(FilterNodeKind::Operator);
    n->op = op;
    n->type = FieldType::Boolean;
    n->left = left;
    n->right = right;
    finish(n);
    return n;
}

bool FilterParser::convertDateText(FilterNode* node, FieldType target)
{
    // Returns false with the node untouched when it is not a text constant, its text does not read
    // as a date, or the target is not Date, Time or DateTime.
    if (!isTextConstant(node))
        return false;
    const auto dt = parseDateText(node->constant.bytes(), locale_, currentYear_);
    if (!dt)
        return false;
    switch (target) {
    case FieldType::Date: node->constant = Value::date(dt->dayNumber); break;
    case FieldType::Time: node->constant = Value::time(dt->milliseconds); break;
    case FieldType::DateTime:
        // A DateTime stamp counts milliseconds: the day number times the milliseconds in a day,
        // plus the time of day.
        node->constant = Value::dateTime(static_cast<double>(dt->dayNumber) * static_cast<double>(kMillisecondsPerDay)
                                         + dt->milliseconds);
        break;
    default: return false;
    }
    node->type = target;
    // The value is no longer text, so its "*" position no longer applies.
    node->partial = std::string_view::npos;
    return true;
}

void FilterParser::checkComparable(FilterOp op, FilterNode* left, FilterNode* right, bool convertLeft)
{
    const FieldType l = left->type, r = right->type;
    // Tried in order: numbers compare with numbers; a date or time on the left accepts any date or
    // time, or a text constant it can convert to its own type (Born > '1/2/2000' makes the text a
    // Date); a text constant on the left of a date or time converts only when convertLeft allows.
    if (isNumericType(l) && isNumericType(r))
        return;
    if (isDateTimeType(l)) {
        if (isDateTimeType(r) || convertDateText(right, l))
            return;
        typeMismatch();
    }
    if (isDateTimeType(r) && isTextConstant(left)) {
        if (convertLeft && convertDateText(left, r))
            return;
        typeMismatch();
    }
    if (isTextLikeType(l) && isTextLikeType(r))
        return;
    // Booleans compare only with = and <>, so True < False is a mismatch.
    if (l == FieldType::Boolean && r == FieldType::Boolean && (op == FilterOp::Equal || op == FilterOp::NotEqual))
        return;
    typeMismatch();
}

FilterNode* FilterParser::makeComparison(FilterOp op, FilterNode* left, FilterNode* right)
{
    // LIKE needs text-like operands on both sides and never converts date text.
    if (op == FilterOp::Like) {
        if (!isTextLikeType(left->type) || !isTextLikeType(right->type))
            typeMismatch();
    } else {
        checkComparable(op, left, right, /*convertLeft=*/true);
    }
    FilterNode* n = makeNode(FilterNodeKind::Operator);
    n->op = op;
    n->type = FieldType::Boolean;
    n->left = left;
    n->right = right;
    finish(n);
    return n;
}

FilterNode* FilterParser::makeArithmetic(FilterOp op, FilterNode* left, FilterNode* right)
{
    const FieldType l = left->type, r = right->type;
    FieldType result = FieldType::Unknown;
    switch (op) {
    // Addition accepts number + number (widened), text + text (String), and a date or time plus a
    // number, keeping the left type; a number plus a date is refused, since only the left side may
    // be the date.
    case FilterOp::Add:
        if (isNumericType(l) && isNumericType(r))
            result = arithmeticType(l, r);
        else if (isTextLikeType(l) && isTextLikeType(r))
            result = FieldType::String;
        else if (isDateTimeType(l) && isNumericType(r))
            result = l;
        break;
    case FilterOp::Subtract:
        // The text-constant case is tried before the typed date cases and converts the text to
        // DateTime whatever date type the right side has, giving Float. Date or Time minus the
        // same type or a number gives Integer; DateTime minus any date or time or a number gives
        // Float.
        if (isNumericType(l) && isNumericType(r))
            result = arithmeticType(l, r);
        else if (isTextConstant(left) && isDateTimeType(r) && convertDateText(left, FieldType::DateTime))
            result = FieldType::Float;
        else if (l == FieldType::Date && (r == FieldType::Date || isNumericType(r)))
            result = FieldType::Integer;
        else if (l == FieldType::Time && (r == FieldType::Time || isNumericType(r)))
            result = FieldType::Integer;
        else if (l == FieldType::DateTime && (isDateTimeType(r) || isNumericType(r)))
            result = FieldType::Float;
        break;
    case FilterOp::Multiply:
        if (isNumericType(l) && isNumericType(r))
            result = arithmeticType(l, r);
        break;
    case FilterOp::Divide:
        // Division always gives Float, Integer / Integer included.
        if (isNumericType(l) && isNumericType(r))
            result = FieldType::Float;
        break;
    default: break;
    }
    // Any pair not matched above, text * number for example, leaves Unknown and raises the
    // mismatch.
    if (result == FieldType::Unknown)
        typeMismatch();
    FilterNode* n = makeNode(FilterNodeKind::Operator);
    n->op = op;
    n->type = result;
    n->left = left;
    n->right = right;
    finish(n);
    return n;
}

} // namespace tome
