#include "MacMenuBaseline/MenuBaseline.h"

#include "MacMenuBaseline/KitResources.h"

#include <QAction>
#include <QMenu>

namespace MacMenuBaseline {

QString plainActionText(QString text)
{
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

MenuBaseline::MenuBaseline(CloseWindowAction close, std::optional<MenuHelp> help)
    : MenuBaseline(std::move(close), std::move(help), QList<QAction *>{})
{
}

MenuBaseline::MenuBaseline(CloseWindowAction close, std::optional<MenuHelp> help,
                           QList<QAction *> helpItems, QObject *parent)
    : QObject(parent)
{
    m_closeButton = new QAction(plainActionText(kitLocalizedString(QStringLiteral("Close Window"))), this);
    m_closeButton->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    connect(m_closeButton, &QAction::triggered, this, [run = std::move(close.run)] {
        if (run)
            run();
    });

    if (help) {
        m_helpButton = new QAction(plainActionText(helpTitle(help->appName)), this);
        if (help->shortcut)
            m_helpButton->setShortcut(*help->shortcut);
        connect(m_helpButton, &QAction::triggered, this, [action = std::move(help->action)] {
            if (action)
                action();
        });
        m_helpItems = std::move(helpItems);
    }
}

QString MenuBaseline::helpTitle(const QString &appName)
{
    return kitLocalizedString(QStringLiteral("%1 Help"), {appName});
}

void MenuBaseline::addTo(QMenu *fileMenu, QMenu *helpMenu, QAction *beforeSave) const
{
    if (fileMenu)
        fileMenu->insertAction(beforeSave, m_closeButton);
    if (helpMenu && m_helpButton) {
        QAction *first = helpMenu->actions().value(0, nullptr);
        helpMenu->insertAction(first, m_helpButton);
        helpMenu->insertActions(first, m_helpItems);
    }
}

} // namespace MacMenuBaseline
