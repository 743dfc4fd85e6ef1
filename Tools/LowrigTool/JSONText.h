#pragma once

#include <string>

// A JSON string literal of bytes, quotes included: control characters escaped, bytes that are not
// UTF-8 as U+FFFD, so that the output is always valid JSON.
std::string jsonString(const std::string& bytes);
