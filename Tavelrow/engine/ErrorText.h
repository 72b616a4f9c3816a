#pragma once

#include <QString>

#include <exception>

namespace tavelrow::ErrorText {

// The text shown after "Couldn't save: " and the like: a file error's own
// description, else what the exception says.
QString describe(const std::exception &error);

} // namespace tavelrow::ErrorText
