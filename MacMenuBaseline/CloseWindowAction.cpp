#include "MacMenuBaseline/CloseWindowAction.h"

#include "MacMenuBaseline/CloseGuard.h"

#include <QApplication>
#include <QWidget>

namespace MacMenuBaseline {

CloseWindowAction CloseWindowAction::standard()
{
    return {[] {
        if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
            return;
        if (QWidget *window = QApplication::activeWindow())
            window->close();
    }};
}

CloseWindowAction CloseWindowAction::guarded()
{
    return {[] { CloseGuard::shared().closeKeyWindow(); }};
}

} // namespace MacMenuBaseline
