#pragma once

#include "platform/RunningApplications.h"

#include <QHash>

namespace tavelrow {

// Applications made up by a test, by pid.
class FakeRunningApplications : public RunningApplications {
public:
    QHash<qint32, RunningApplication> applications;
    std::optional<qint32> frontmostPid;

    std::optional<RunningApplication> application(qint32 pid) override
    {
        if (auto it = applications.constFind(pid); it != applications.constEnd())
            return *it;
        return std::nullopt;
    }

    std::optional<RunningApplication> frontmost() override
    {
        return frontmostPid ? application(*frontmostPid) : std::nullopt;
    }
};

} // namespace tavelrow
