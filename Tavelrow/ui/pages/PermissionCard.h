#pragma once

#include "Tavelrow/ui/pieces/Card.h"

#include <QStringList>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tavelrow {

class ClampedLabel;
class SymbolView;

// One permission of the Setup page: green with "Allowed" while the
// permission is there; orange with "Not allowed yet", numbered steps and
// the buttons while it is missing.
class PermissionCard : public Card {
    Q_OBJECT
public:
    PermissionCard(const QString &title, const QString &symbol, int explanationLines,
                   QWidget *parent = nullptr);

    bool isAllowed() const { return m_allowed; }
    void setAllowed(bool allowed);

    void setExplanation(const QString &text);
    QString explanation() const;
    // Shown under the explanation only while the permission is missing; an
    // empty text shows nothing.
    void setMissingNote(const QString &text);
    void setSteps(const QStringList &steps);
    QStringList steps() const { return m_steps; }
    // A button of the row shown while the permission is missing.
    void addButton(QPushButton *button);

    QString statusText() const;
    ClampedLabel *missingNoteLabel() const { return m_missingNote; }
    QWidget *stepsBox() const { return m_stepsBox; }
    QWidget *buttonRow() const { return m_buttonRow; }

private:
    bool m_allowed = false;
    bool m_hasButtons = false;
    QStringList m_steps;
    QWidget *m_statusRow;
    SymbolView *m_statusSymbol;
    QLabel *m_status;
    ClampedLabel *m_explanation;
    ClampedLabel *m_missingNote;
    QWidget *m_stepsBox;
    QVBoxLayout *m_stepsLayout;
    QWidget *m_buttonRow;
};

} // namespace tavelrow
