#pragma once

// The large bold title and the secondary subtitle at the top of a page. The
// title wraps; the subtitle shows at most three lines, the third ending in
// "…" when there is more. Takes the full width it is given.
//
//   layout->addWidget(new PaneHeader("How to Use", "Record a task once..."));

#include <QString>
#include <QWidget>

namespace tavelrow {

class ClampedLabel;

class PaneHeader : public QWidget {
    Q_OBJECT
public:
    PaneHeader(const QString &title, const QString &subtitle, QWidget *parent = nullptr);

    QString title() const;
    void setTitle(const QString &title);
    QString subtitle() const;
    void setSubtitle(const QString &subtitle);

    ClampedLabel *titleLabel() const { return m_title; }
    ClampedLabel *subtitleLabel() const { return m_subtitle; }

    static constexpr int subtitleLines = 3;

private:
    ClampedLabel *m_title;
    ClampedLabel *m_subtitle;
};

} // namespace tavelrow
