#pragma once

#include <QString>

namespace tavelrow::live {

// The accessibility bus's address, as the session's accessibility service
// tells it; empty when it does not.
QString accessibilityBusAddress();

// Whether some listener asked the accessibility registry for the word that
// an element came on the screen. Applications hear of it from the registry
// before it answers this question; an application that then answers a
// question asked after this one has heard.
bool showingIsAskedFor();

} // namespace tavelrow::live
