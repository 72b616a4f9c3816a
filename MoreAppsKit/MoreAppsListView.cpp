#include "MoreAppsKit/MoreAppsListView.h"

#include "MoreAppsKit/KitResources.h"
#include "MoreAppsKit/MoreAppsRowButton.h"
#include "MoreAppsKit/MoreAppsTexts.h"
#include "MoreAppsKit/TintColor.h"

#include <QDesktopServices>
#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

namespace MoreAppsKit {

MoreAppsListView::MoreAppsListView(const MoreAppsConfig &config, const QString &appId,
                                   QWidget *parent)
    : MoreAppsListView(new MoreAppsList(config, MoreAppsLoader::makeDefault(appId), true), parent)
{
}

MoreAppsListView::MoreAppsListView(MoreAppsList *list, QWidget *parent)
    : QWidget(parent), m_list(list),
      m_opener([](const QUrl &url) { QDesktopServices::openUrl(url); })
{
    if (!m_list->parent())
        m_list->setParent(this);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(20, 20, 20, 20);
    contentLayout->setSpacing(8);

    auto *section = new QFrame;
    section->setFrameShape(QFrame::StyledPanel);
    section->setAutoFillBackground(true);
    section->setBackgroundRole(QPalette::Base);
    m_section = section;
    m_rowsLayout = new QVBoxLayout(section);
    m_rowsLayout->setContentsMargins(12, 8, 12, 8);
    m_rowsLayout->setSpacing(8);
    contentLayout->addWidget(section);

    m_footer = new QLabel;
    m_footer->setTextFormat(Qt::PlainText);
    m_footer->setWordWrap(true);
    m_footer->setForegroundRole(QPalette::PlaceholderText);
    QFont small = m_footer->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    m_footer->setFont(small);
    m_footer->setText(MoreAppsTexts::footer(m_list->config().isDirect, kitBundle().language()));
    contentLayout->addWidget(m_footer);
    contentLayout->addStretch(1);
    scroll->setWidget(content);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    connect(m_list, &MoreAppsList::appsChanged, this, &MoreAppsListView::rebuildRows);
    rebuildRows();
}

void MoreAppsListView::setUrlOpener(UrlOpener opener)
{
    m_opener = std::move(opener);
}

void MoreAppsListView::open(const QUrl &url)
{
    if (m_opener)
        m_opener(url);
}

void MoreAppsListView::rebuildRows()
{
    qDeleteAll(m_rows);
    m_rows.clear();

    const QString language = kitBundle().language();
    const MoreAppsConfig &config = m_list->config();
    for (const MoreAppsEntry &entry : m_list->apps()) {
        const std::optional<QUrl> link = entry.link(config.utmSource);
        if (!link)
            continue;
        auto *row = new MoreAppsRowButton(entry.nameIn(language), entry.detailIn(language),
                                          entry.symbol, tintColor(entry.tint), *link, m_section);
        row->setObjectName(entry.id);
        row->setAccessibleName(MoreAppsTexts::rowLabel(entry, language));
        row->setAccessibleDescription(entry.detailIn(language));
        m_rows << row;
    }
    if (config.isDirect) {
        const QString title = MoreAppsTexts::seeAllTitle(language);
        auto *row = new MoreAppsRowButton(title, {}, QStringLiteral("square.grid.2x2.fill"),
                                          tintColor(QStringLiteral("gray")),
                                          seeAllMacAppsURL(config.utmSource), m_section);
        row->setObjectName(QStringLiteral("see-all"));
        row->setAccessibleName(title);
        m_rows << row;
    }
    for (MoreAppsRowButton *row : m_rows) {
        m_rowsLayout->addWidget(row);
        connect(row, &QAbstractButton::clicked, this, [this, url = row->link()] { open(url); });
    }
}

void MoreAppsListView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        m_list->refresh();
}

} // namespace MoreAppsKit
