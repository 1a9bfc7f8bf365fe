/*
 * Turns the exception in flight into the one sentence a user sees, by rethrowing it and catching
 * it by kind.
 */
#include "teamfile/text/failure_text.h"

#include "teamfile/text/messages.h"
#include "teamfile/text/user_error.h"

namespace teamfile {

std::string failureText(std::exception_ptr failure) {
    std::string text;
    try {
        // Rethrowing is how the kind is told apart; the handlers are tried top to bottom, and the
        // first that matches sets the text.
        std::rethrow_exception(failure);
    } catch (const UserError& e) {
        text = e.what();
    } catch (const std::exception& e) {
        text = messages::unexpectedFailure(e.what());
    } catch (...) {
        text = messages::kUnexpectedFailure;
    }
    return messages::withFullStop(text);
}

}  // namespace teamfile
