#pragma once

#include <QByteArray>

#include <optional>

// Whether this process may open outgoing network connections at all.
namespace MoreAppsKit::MoreAppsNetwork {

// Worked out once per process. A program that runs outside a sandbox may; a
// Flatpak sandbox may only when it was given the network.
bool isAllowed();

// The rule over the sandbox's description (the contents of /.flatpak-info),
// absent when the process is not sandboxed.
bool isAllowedFor(const std::optional<QByteArray> &sandboxInfo);

} // namespace MoreAppsKit::MoreAppsNetwork
