// FormCodec: the service's side of application/x-www-form-urlencoded -- query strings, post bodies and
// the percent-encoded values of the title answer.
//
// Decoding is strict: a '%' not followed by two hexadecimal digits, an encoded NUL, or bytes that are
// not UTF-8 make the whole form malformed (the service answers 400), so nothing half-understood is
// stored or searched for.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace titled {

using FormFields = std::vector<std::pair<std::string, std::string>>;

// "+" is a space, "%XX" a byte; nothing when malformed (see above).
std::optional<std::string> formDecode(std::string_view text);
// Pieces separated by "&", each NAME or NAME=VALUE with a non-empty name; empty pieces are skipped.
std::optional<FormFields> parseForm(std::string_view body);
// Letters, digits and "-._~" stay, a space becomes "+", every other byte "%XX".
std::string formEncode(std::string_view text);

// The first value of `name` ("" when missing).
std::string formValue(const FormFields& fields, std::string_view name);
bool formHas(const FormFields& fields, std::string_view name);

bool isValidUtf8(std::string_view text);

} // namespace titled
