#pragma once

#include <cstdint>
#include <string>

#include "platform/console_streams.h"

namespace console {

// "File not found" and the like for the codes that have words, else
// "I/O error N".
std::string FailureMessage(std::uint32_t code);

// The whole report line, without its line end.
std::string FailureReport(const platform::ConsoleFailure& failure);

}  // namespace console
