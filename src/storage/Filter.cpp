/*
 * Compiles filter text over a record's fields into a node tree and tests records against it. The
 * constructor has FilterParser build the nodes, fixes the results of constants and GetDate,
 * compiles constant LIKE patterns and notes blob fields. When the filter is only an AND of
 * integer-field-versus-integer-constant comparisons, it keeps them as a flat term list and, if
 * every slot offset is known, as a FilterImageTest of closed ranges. matchesTree points Impl at
 * one record, then runs the terms or walks the tree. Each node keeps its own result and text
 * buffer, so one Filter tests one record at a time.
 */
#include "storage/Filter.h"

#include "storage/CollationText.h"
#include "storage/CompareValues.h"
#include "storage/FilterNode.h"
#include "storage/FilterParser.h"
#include "storage/LikePattern.h"
#include "storage/ValueDate.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <vector>

namespace tome {

namespace {

// Keeps the low 32 bits and sign-extends them, so Integer arithmetic wraps like a 32-bit int:
// 2147483647 + 1 gives -2147483648.
std::int64_t wrap32(std::uint64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }
std::int64_t wrap64(std::uint64_t v) { return static_cast<std::int64_t>(v); }

// The whole part of a number, saturated to 64 bits (NaN gives 0).
std::int64_t wholePart(const ValueView& v)
{
    if (!isFloatType(v.type))
        return v.integer;
    const double d = v.real;
    if (std::isnan(d))
        return 0;
    // The bounds sit just inside ±2^63, about 9.22e18, so the cast below stays defined and
    // anything larger saturates.
    if (d >= 9.2e18)
        return std::numeric_limits<std::int64_t>::max();
    if (d <= -9.2e18)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(d);
}

double asDouble(const ValueView& v) { return isFloatType(v.type) ? v.real : static_cast<double>(v.integer); }

char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
// Every control byte and the space (0..32) count as blank for the Trim functions; bytes above 127
// do not, since the char is read as unsigned.
bool isBlank(char c) { return static_cast<unsigned char>(c) <= 32; }


// Reads the slot as an integer of its type's width in host byte order, with every other type
// taking the 4-byte default; a slice shorter than that width reads as 0.
std::int64_t readStoredInteger(FieldType type, std::string_view b)
{
    switch (type) {
    case FieldType::Smallint:
        if (b.size() >= 2) {
            std::int16_t v;
            std::memcpy(&v, b.data(), 2);
            return v;
        }
        return 0;
    case FieldType::Word:
        if (b.size() >= 2) {
            std::uint16_t v;
            std::memcpy(&v, b.data(), 2);
            return v;
        }
        return 0;
    case FieldType::Largeint:
        if (b.size() >= 8) {
            std::int64_t v;
            std::memcpy(&v, b.data(), 8);
            return v;
        }
        return 0;
    default:
        if (b.size() >= 4) {
            std::int32_t v;
            std::memcpy(&v, b.data(), 4);
            return v;
        }
        return 0;
    }
}

// c is a three-way result (negative, zero or positive); any operator other than the six
// comparisons yields false.
bool comparisonHolds(FilterOp op, int c)
{
    switch (op) {
    case FilterOp::Equal: return c == 0;
    case FilterOp::NotEqual: return c != 0;
    case FilterOp::Less: return c < 0;
    case FilterOp::Greater: return c > 0;
    case FilterOp::GreaterEqual: return c >= 0;
    case FilterOp::LessEqual: return c <= 0;
    default: return false;
    }
}

// Gives the operator that keeps the test true once its operands swap sides: 5 < f becomes f > 5.
// Equal and NotEqual are unchanged.
FilterOp mirrored(FilterOp op)
{
    switch (op) {
    case FilterOp::Less: return FilterOp::Greater;
    case FilterOp::Greater: return FilterOp::Less;
    case FilterOp::LessEqual: return FilterOp::GreaterEqual;
    case FilterOp::GreaterEqual: return FilterOp::LessEqual;
    default: return op;
    }
}

// One "integer field <op> integer constant" of a filter made only of such tests joined by AND,
// the shape the program builds; such filters skip the general tree walk.
struct IntegerTerm {
    int field;
    FieldType type;
    FilterOp op;
    std::int64_t constant;
    int offset; // of the slot in a record image, -1 when unknown
};

} // namespace

// nodes owns every node, and root and all node links point into it. record and options are set by
// matchesTree before each evaluation.
struct Filter::Impl {
    std::string text;
    const Collation* collation;
    FilterNodes nodes;
    FilterNode* root = nullptr;
    std::vector<IntegerTerm> terms; // non-empty when the whole filter is such a conjunction

    const FilterRecord* record = nullptr;
    FilterOptions options;

    void collectTerms(std::span<const FilterField> fields);
    bool evaluateTerms() const;
    bool evaluateBoolean(FilterNode* n);
    const ValueView& evaluate(FilterNode* n);
    int compareOperands(FilterNode* left, FilterNode* right);
    void evaluateFunction(FilterNode* n);
    void evaluateArithmetic(FilterNode* n);
};

void Filter::Impl::collectTerms(std::span<const FilterField> fields)
{
    // Leaves terms untouched, so the tree walk is used, as soon as any leaf under the AND nodes is
    // not an integer comparison; terms is assigned only after a complete walk.
    std::vector<FilterNode*> pending{root};
    std::vector<IntegerTerm> found;
    // Visit the AND tree left to right, so the terms run in the order the tree would run them.
    while (!pending.empty()) {
        FilterNode* n = pending.back();
        pending.pop_back();
        if (n->kind == FilterNodeKind::Operator && n->op == FilterOp::And) {
            // Pushed in reverse so that the leftmost operand is popped first.
            for (auto it = n->args.rbegin(); it != n->args.rend(); ++it)
                pending.push_back(*it);
            continue;
        }
        if (n->kind != FilterNodeKind::Operator || !isComparisonOp(n->op))
            return;
        FilterNode* f = n->left;
        FilterNode* c = n->right;
        FilterOp op = n->op;
        // A constant on the left moves to the right and the operator is mirrored, so 5 < f is kept
        // as f > 5.
        if (f->kind == FilterNodeKind::Constant) {
            std::swap(f, c);
            op = mirrored(op);
        }
        if (f->kind != FilterNodeKind::Field || !isIntegerType(f->type) || c->kind != FilterNodeKind::Constant
            || !isIntegerType(c->type))
            return;
        found.push_back({f->field, f->type, op, c->constant.asInteger(), fields[static_cast<std::size_t>(f->field)].offset});
    }
    terms = std::move(found);
}

// Reads each slot straight from the record bytes and stops at the first failing term, as AND
// would; options play no part here.
bool Filter::Impl::evaluateTerms() const
{
    for (const IntegerTerm& t : terms) {
        const std::int64_t v = readStoredInteger(t.type, record->fieldBytes(t.field));
        if (!comparisonHolds(t.op, v < t.constant ? -1 : v > t.constant ? 1 : 0))
            return false;
    }
    return true;
}

int Filter::Impl::compareOperands(FilterNode* left, FilterNode* right)
{
    const ValueView a = evaluate(left);
    const ValueView& b = evaluate(right);
    if (isTextLikeType(a.type) && isTextLikeType(b.type)) {
        // Partial comparison applies only to a constant on the right, and only when the options
        // allow it; otherwise npos asks for a whole-text comparison.
        const std::size_t partial = !options.noPartialCompare && right->kind == FilterNodeKind::Constant
            ? right->partial
            : std::string_view::npos;
        return compareTexts(a.text, b.text, *collation, options.caseInsensitive, partial);
    }
    // Two integer kinds compare directly as 64-bit values without going through compareValues.
    if (isIntegerType(a.type) && isIntegerType(b.type))
        return a.integer < b.integer ? -1 : a.integer > b.integer ? 1 : 0;
    return compareValues(a, b, *collation); // the types were checked while parsing
}

bool Filter::Impl::evaluateBoolean(FilterNode* n)
{
    // A non-operator node used as a condition, such as a Boolean field, holds when its integer
    // result is non-zero.
    if (n->kind != FilterNodeKind::Operator)
        return evaluate(n).integer != 0;
    switch (n->op) {
    case FilterOp::And:
        for (FilterNode* operand : n->args)
            if (!evaluateBoolean(operand))
                return false;
        return true;
    case FilterOp::Or:
        for (FilterNode* operand : n->args)
            if (evaluateBoolean(operand))
                return true;
        return false;
    case FilterOp::Not: return !evaluateBoolean(n->left);
    case FilterOp::Equal:
    case FilterOp::NotEqual:
    case FilterOp::Less:
    case FilterOp::Greater:
    case FilterOp::LessEqual:
    case FilterOp::GreaterEqual: return comparisonHolds(n->op, compareOperands(n->left, n->right));
    case FilterOp::Like: {
        // A constant pattern was compiled once in the constructor; a computed pattern is matched
        // afresh for every record.
        const ValueView subject = evaluate(n->left);
        if (n->like)
            return n->like->matches(subject.text, options.caseInsensitive);
        return LikePattern::matchCharacters(subject.text, evaluate(n->right).text, options.caseInsensitive);
    }
    // The left operand is evaluated again for each element until one compares equal; an empty list
    // gives false.
    case FilterOp::In:
        for (FilterNode* element : n->args)
            if (compareOperands(n->left, element) == 0)
                return true;
        return false;
    default: return evaluate(n).integer != 0;
    }
}

const ValueView& Filter::Impl::evaluate(FilterNode* n)
{
    switch (n->kind) {
    case FilterNodeKind::Constant: break; // set once after parsing
    // A field is decoded from the current record's bytes on every evaluation.
    case FilterNodeKind::Field: n->result = decodeStoredValue(n->type, record->fieldBytes(n->field)); break;
    case FilterNodeKind::Function: evaluateFunction(n); break;
    case FilterNodeKind::Operator:
        // Boolean-typed operators store 1 or 0 in the integer result; every other operator goes
        // through the arithmetic path.
        if (n->type == FieldType::Boolean) {
            n->result.integer = evaluateBoolean(n) ? 1 : 0;
        } else {
            evaluateArithmetic(n);
        }
        break;
    }
    return n->result;
}

void Filter::Impl::evaluateFunction(FilterNode* n)
{
    ValueView& r = n->result;
    // Its result was fixed in the constructor from the parse-time now, so every record sees the
    // same time.
    if (n->function == FilterFunction::GetDate)
        return; // a constant, set once after parsing
    const ValueView arg = evaluate(n->args[0]);
    switch (n->function) {
    case FilterFunction::Upper:
    case FilterFunction::Lower:
        // The text is copied into the node's own buffer and only ASCII letters change; the result
        // stays valid until this node is evaluated again.
        n->buffer.assign(arg.text);
        for (char& c : n->buffer)
            c = n->function == FilterFunction::Upper ? upperAscii(c) : lowerAscii(c);
        r.text = n->buffer;
        break;
    case FilterFunction::Trim:
    case FilterFunction::TrimLeft:
    case FilterFunction::TrimRight: {
        // Trimming narrows a view of the argument without copying it.
        std::string_view s = arg.text;
        if (n->function != FilterFunction::TrimRight)
            while (!s.empty() && isBlank(s.front()))
                s.remove_prefix(1);
        if (n->function != FilterFunction::TrimLeft)
            while (!s.empty() && isBlank(s.back()))
                s.remove_suffix(1);
        r.text = s;
        break;
    }
    case FilterFunction::Substring: {
        // Characters start..start+length-1 (1-based); a start before 1 counts from the first
        // character, one beyond the end gives empty text.
        const std::int64_t start = n->args[1]->constant.asInteger();
        const std::int64_t length = n->args[2]->constant.asInteger();
        const TextEncoding enc = detectTextEncoding(arg.text);
        const std::int64_t skip = start > 1 ? start - 1 : 0;
        std::string_view s = arg.text;
        const std::string_view skipped = characterPrefix(s, static_cast<std::size_t>(skip), enc);
        s.remove_prefix(skipped.size());
        r.text = length > 0 ? characterPrefix(s, static_cast<std::size_t>(length), enc) : std::string_view{};
        break;
    }
    case FilterFunction::Year:
    case FilterFunction::Month:
    case FilterFunction::Day: {
        std::optional<CivilDate> date;
        // A Date holds a day number; any other argument is read as a date-time and split, and a
        // failed split gives 0.
        if (arg.type == FieldType::Date) {
            date = dateFromDayNumber(arg.integer);
        } else if (const auto split = splitDateTime(arg.real)) {
            date = dateFromDayNumber(split->dayNumber);
        }
        r.integer = !date ? 0
            : n->function == FilterFunction::Year ? date->year
            : n->function == FilterFunction::Month ? date->month
                                                    : date->day;
        break;
    }
    case FilterFunction::Hour:
    case FilterFunction::Minute:
    case FilterFunction::Second: {
        std::optional<CivilTime> time;
        if (arg.type == FieldType::Time) {
            time = timeFromMilliseconds(arg.integer);
        } else if (const auto split = splitDateTime(arg.real)) {
            time = timeFromMilliseconds(split->milliseconds);
        }
        r.integer = !time ? 0
            : n->function == FilterFunction::Hour ? time->hour
            : n->function == FilterFunction::Minute ? time->minute
                                                    : time->second;
        break;
    }
    default: break;
    }
}

void Filter::Impl::evaluateArithmetic(FilterNode* n)
{
    ValueView& r = n->result;
    const ValueView a = evaluate(n->left);
    const ValueView b = evaluate(n->right);
    const auto ua = static_cast<std::uint64_t>(a.integer);
    const auto ub = static_cast<std::uint64_t>(b.integer);
    const double ms = static_cast<double>(kMillisecondsPerDay);

    if (n->op == FilterOp::Divide) {
        // Division always yields a real, so 7 / 2 gives 3.5. A zero divisor gives NaN for 0 or NaN
        // over it; otherwise the infinity's sign combines the dividend's sign with the zero's sign
        // bit, so 1 / -0.0 gives minus infinity.
        const double x = asDouble(a), y = asDouble(b);
        if (y == 0)
            r.real = std::isnan(x) || x == 0 ? std::numeric_limits<double>::quiet_NaN()
                : (x > 0) == !std::signbit(y)     ? std::numeric_limits<double>::infinity()
                                                  : -std::numeric_limits<double>::infinity();
        else
            r.real = x / y;
        return;
    }
    if (isNumericType(a.type) && isNumericType(b.type)) {
        switch (n->type) {
        case FieldType::Integer:
        case FieldType::Largeint: {
            // Unsigned arithmetic wraps on overflow without undefined behaviour; wrap32 or wrap64
            // then reads the bits back as the signed result type.
            const std::uint64_t v = n->op == FilterOp::Add ? ua + ub : n->op == FilterOp::Subtract ? ua - ub : ua * ub;
            r.integer = n->type == FieldType::Integer ? wrap32(v) : wrap64(v);
            return;
        }
        default: {
            // Any other numeric result type is computed in doubles.
            const double x = asDouble(a), y = asDouble(b);
            r.real = n->op == FilterOp::Add ? x + y : n->op == FilterOp::Subtract ? x - y : x * y;
            return;
        }
        }
    }
    if (n->op == FilterOp::Add && isTextLikeType(a.type)) {
        // Text plus text is joined in the node's buffer, which the result then views.
        n->buffer.assign(a.text);
        n->buffer.append(b.text);
        r.text = n->buffer;
        return;
    }
    if (n->op == FilterOp::Add) { // a date, time or date-time plus a number
        // The number counts in whole days, truncated toward zero: 1.9 adds one day to a date-time,
        // and -1.9 subtracts one. A date or time adds the raw whole part, wrapped to 32 bits.
        const auto whole = static_cast<std::uint64_t>(wholePart(b));
        if (a.type == FieldType::DateTime)
            r.real = a.real + static_cast<double>(wholePart(b)) * ms;
        else
            r.integer = wrap32(ua + whole); // days for a date, milliseconds for a time
        return;
    }
    // Subtraction with a date, time or date-time on the left.
    if (a.type == FieldType::DateTime) {
        // A number subtracts whole days; any other right operand subtracts its dateTimeStamp.
        r.real = isNumericType(b.type) ? a.real - static_cast<double>(wholePart(b)) * ms
                                       : a.real - dateTimeStamp(b);
        return;
    }
    // A number on the right subtracts its whole part; another date or time subtracts its raw
    // integer.
    const std::uint64_t right = isNumericType(b.type) ? static_cast<std::uint64_t>(wholePart(b)) : ub;
    r.integer = wrap32(ua - right); // days between dates, milliseconds between times
}

Filter::Filter(std::string_view text, std::span<const FilterField> fields, const Collation& collation,
               const Locale& locale, std::optional<double> now)
    : impl_(std::make_unique<Impl>())
{
    impl_->text.assign(text);
    impl_->collation = &collation;
    // A given now fixes the time GetDate sees; without one, the current local time is used.
    FilterParser parser(text, fields, locale, now ? *now : currentDateTimeStamp(), impl_->nodes);
    impl_->root = parser.parse();
    // Each node is prepared once here, so evaluation never has to set a result type, a constant's
    // result or a LIKE pattern.
    for (const auto& node : impl_->nodes) {
        FilterNode& n = *node;
        n.result.type = n.type;
        if (n.kind == FilterNodeKind::Constant || n.function == FilterFunction::GetDate)
            n.result = n.constant.view();
        if (n.kind == FilterNodeKind::Field && isBlobType(n.type))
            readsBlobs_ = true;
        if (n.kind == FilterNodeKind::Operator && n.op == FilterOp::Like && n.right->kind == FilterNodeKind::Constant)
            n.like = std::make_shared<const LikePattern>(n.right->constant.bytes());
    }
    impl_->collectTerms(fields);

    // The same terms as closed ranges over image slots, when every slot's offset is known.
    const auto& terms = impl_->terms;
    // Without terms, or with more than the image test can hold, imageTest_ stays as it was
    // initialised and only matchesTree applies.
    if (terms.empty() || terms.size() > static_cast<std::size_t>(FilterImageTest::kMaxTerms))
        return;
    FilterImageTest test;
    for (std::size_t i = 0; i < terms.size(); ++i) {
        const IntegerTerm& t = terms[i];
        // A single term whose slot offset is unknown abandons the image test.
        if (t.offset < 0)
            return;
        // end_ is the furthest byte any term reads: an Integer slot at offset 10 gives 14. The
        // declared size is 0 because it matters only for text types.
        test.end_ = std::max(test.end_, static_cast<std::size_t>(t.offset) + static_cast<std::size_t>(slotSize(t.type, 0)));
        FilterImageTest::Term& it = test.terms_[i];
        it.offset = t.offset;
        it.width = t.type == FieldType::Smallint ? FilterImageTest::Width::Int16
            : t.type == FieldType::Word          ? FilterImageTest::Width::UInt16
            : t.type == FieldType::Largeint      ? FilterImageTest::Width::Int64
                                                 : FilterImageTest::Width::Int32;
        constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
        constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
        const std::int64_t c = t.constant; // a 32-bit constant: c - 1 and c + 1 cannot overflow
        switch (t.op) {
        // Each term becomes a closed range: < 5 gives min..4, > 5 gives 6..max, and != 5 gives
        // 5..5 negated.
        case FilterOp::Equal: it.low = c, it.high = c; break;
        case FilterOp::NotEqual: it.low = c, it.high = c, it.negate = true; break;
        case FilterOp::Less: it.low = kMin, it.high = c - 1; break;
        case FilterOp::LessEqual: it.low = kMin, it.high = c; break;
        case FilterOp::Greater: it.low = c + 1, it.high = kMax; break;
        case FilterOp::GreaterEqual: it.low = c, it.high = kMax; break;
        default: return;
        }
    }
    test.count_ = static_cast<int>(terms.size());
    const FilterImageTest::Term& lead = test.terms_[0];
    // An equality on a 4-byte slot as the first term is also kept on its own: f = 7 at offset 10
    // gives leadingOffset_ 10 and leadingValue_ 7.
    if (lead.width == FilterImageTest::Width::Int32 && !lead.negate && lead.low == lead.high) {
        test.leadingOffset_ = lead.offset;
        test.leadingValue_ = static_cast<std::int32_t>(lead.low);
    }
    imageTest_ = test;
}

Filter::~Filter() = default;
Filter::Filter(Filter&&) noexcept = default;
Filter& Filter::operator=(Filter&&) noexcept = default;

bool Filter::matchesTree(const FilterRecord& record, FilterOptions options)
{
    Impl& impl = *impl_;
    // The record is reached through a pointer only for the length of this call; evaluating
    // overwrites the nodes' results, so calls must not overlap.
    impl.record = &record;
    impl.options = options;
    if (!impl.terms.empty())
        return impl.evaluateTerms();
    return impl.evaluateBoolean(impl.root);
}

const std::string& Filter::text() const { return impl_->text; }

// Gives the local date-time as the day number times kMillisecondsPerDay plus the milliseconds of
// the day.
double currentDateTimeStamp()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // The local day and time of the last second asked about: a run of appends asks many times a
    // second, and the conversion is the costly part.
    struct LocalSecond {
        std::time_t seconds = -1;
        std::int32_t day = 0;
        std::int64_t msOfDay = 0;   // at the start of that second
    };
    thread_local LocalSecond last;
    // The check on -1 also converts on a first call whose time really is one second before the
    // epoch.
    if (seconds != last.seconds || last.seconds == -1) {
        std::tm local{};
        localtime_r(&seconds, &local);
        last.seconds = seconds;
        last.day = dayNumberFromDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
        // Seconds are clamped to 59, so a leap second does not spill into the next minute.
        last.msOfDay = ((static_cast<std::int64_t>(local.tm_hour) * 60 + local.tm_min) * 60 + std::min(local.tm_sec, 59)) * 1000;
    }
    const auto sinceEpoch = now.time_since_epoch();
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count() % 1000;
    // Before the epoch the remainder is negative: -1500 ms gives -500, which becomes 500.
    const std::int64_t msOfDay = last.msOfDay + (millis < 0 ? millis + 1000 : millis);
    return static_cast<double>(last.day) * static_cast<double>(kMillisecondsPerDay) + static_cast<double>(msOfDay);
}

} // namespace tome
