#pragma once

#include <QDialog>

class QLabel;

namespace tavelrow {

// "About Tavelrow": the icon, the name, the version and three short lines
// on what the program is, what it sends over the network, and where to get
// help. One dialog, made on first use and shown again after.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget *parent = nullptr);

    // Shows the one dialog, raised and focused.
    static void showAbout(QWidget *parent = nullptr);
    static AboutDialog *existing();

    // The three lines, one per element.
    static QStringList creditLines();

    const QList<QLabel *> &creditLabels() const { return m_credits; }

private:
    QList<QLabel *> m_credits;
};

} // namespace tavelrow
