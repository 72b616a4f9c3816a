#pragma once

#include "MacMenuBaseline/CloseWindowAction.h"
#include "MacMenuBaseline/MenuHelp.h"

#include <QList>
#include <QObject>

#include <optional>

class QAction;
class QMenu;

namespace MacMenuBaseline {

// The standard Close Window command (Ctrl+W) and, when help is given, a Help
// item named after the application followed by the host's extra Help-menu
// actions. The host inserts them into its own menus with addTo(). No Undo or
// Redo items are made.
class MenuBaseline : public QObject {
    Q_OBJECT
public:
    MenuBaseline(CloseWindowAction close, std::optional<MenuHelp> help);
    MenuBaseline(CloseWindowAction close, std::optional<MenuHelp> help,
                 QList<QAction *> helpItems, QObject *parent = nullptr);

    QAction *closeButton() const { return m_closeButton; }
    // Null when no help was given.
    QAction *helpButton() const { return m_helpButton; }
    const QList<QAction *> &helpItems() const { return m_helpItems; }

    // The Help item's title: "<app name> Help" in the kit's language.
    static QString helpTitle(const QString &appName);

    // Puts Close Window into fileMenu before beforeSave (at the end when it is
    // null) and, only when help was given, the Help item and the extra items
    // at the top of helpMenu. Without help the Help menu is left alone.
    void addTo(QMenu *fileMenu, QMenu *helpMenu, QAction *beforeSave = nullptr) const;

private:
    QAction *m_closeButton = nullptr;
    QAction *m_helpButton = nullptr;
    QList<QAction *> m_helpItems;
};

// Menu texts are shown verbatim: an ampersand in them is not a mnemonic.
QString plainActionText(QString text);

} // namespace MacMenuBaseline
