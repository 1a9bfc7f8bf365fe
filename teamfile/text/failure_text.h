// What a user is told of a failure: one text for the exception in flight, whichever front
// end caught it, so the window's error box and the companion's message say the same.
#pragma once

#include <exception>
#include <string>

namespace teamfile {

// A UserError says its own text; any other exception is a fault of the program and said
// to be one ("Unexpected failure: WHAT"), and so is something that is no exception at all
// ("Unexpected failure"). The text ends with a full stop as the error box shows it
// (messages::withFullStop). By default the exception being handled: call it in a handler.
std::string failureText(std::exception_ptr failure = std::current_exception());

}  // namespace teamfile
