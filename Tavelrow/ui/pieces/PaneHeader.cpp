#include "Tavelrow/ui/pieces/PaneHeader.h"

#include "Tavelrow/ui/pieces/ClampedLabel.h"
#include "Tavelrow/ui/pieces/Style.h"

#include <QVBoxLayout>

namespace tavelrow {

PaneHeader::PaneHeader(const QString &title, const QString &subtitle, QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    m_title = new ClampedLabel(title, 0, this);
    QFont titleFont = Style::largeTitleFont();
    titleFont.setWeight(QFont::Bold);
    m_title->setFont(titleFont);
    m_title->setAccessibleName(title);

    m_subtitle = new ClampedLabel(subtitle, subtitleLines, this);
    m_subtitle->setSecondary(true);

    layout->addWidget(m_title);
    layout->addWidget(m_subtitle);
}

QString PaneHeader::title() const
{
    return m_title->text();
}

void PaneHeader::setTitle(const QString &title)
{
    m_title->setText(title);
}

QString PaneHeader::subtitle() const
{
    return m_subtitle->text();
}

void PaneHeader::setSubtitle(const QString &subtitle)
{
    m_subtitle->setText(subtitle);
}

} // namespace tavelrow
