#pragma once

// What a pane shows when it has nothing to show: a large symbol, a title and
// a short description, centred in all the space it is given.
//
//   auto *empty = new EmptyState("No recording selected", "list.number",
//                                "Press Record Steps, do the task once, then press Stop.");
//   empty->set("Recording…", "record.circle", "Click and type in other apps. ...");

#include <QString>
#include <QWidget>

namespace tavelrow {

class ClampedLabel;
class SymbolView;

class EmptyState : public QWidget {
    Q_OBJECT
public:
    EmptyState(const QString &title, const QString &symbol, const QString &description,
               QWidget *parent = nullptr);

    QString title() const;
    QString symbol() const;
    QString description() const;
    // Changes all three at once (only what differs is redrawn).
    void set(const QString &title, const QString &symbol, const QString &description);

    static constexpr int symbolSize = 44;
    static constexpr int maximumTextWidth = 420;

protected:
    void changeEvent(QEvent *event) override;

private:
    SymbolView *m_symbol;
    ClampedLabel *m_title;
    ClampedLabel *m_description;
};

} // namespace tavelrow
