// DatabaseLogin: how a database asks for a password it was not given.
//
// The engine has no dialog of its own. A program sets a LoginHandler (on the database, or on its
// session for every database of it); the handler is called with the database name and returns the
// password the user typed, or nothing when the user cancelled. Cancelling aborts the operation with
// LoginCancelled, which carries no message for the user.
#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <string>

namespace tome {

using LoginHandler = std::function<std::optional<std::string>(const std::string& databaseName)>;

class LoginCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "Login cancelled"; }
};

} // namespace tome
