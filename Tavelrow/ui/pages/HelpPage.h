#pragma once

#include <QWidget>

namespace tavelrow {

class AppModel;
class Card;
class KeyCap;

// The "How to Use" page: how to record, edit and export, what to know, with
// the configured shortcut drawn as a key; at the end a line about the maker
// with the button that opens the More Mac Apps window.
class HelpPage : public QWidget {
    Q_OBJECT
public:
    explicit HelpPage(AppModel &model, QWidget *parent = nullptr);

    KeyCap *shortcutKey() const { return m_key; }

    // The "Where recordings live" text: the data folder and the network
    // requests of this build.
    static QString whereRecordingsLive();

private:
    Card *addCard(const QString &title, const QString &symbol, const QColor &tint);
    QWidget *addItem(Card *card, const QString &title, const QString &text);
    QWidget *makeFooter();
    void refreshShortcut();
    void refreshTray();

    AppModel &m_model;
    KeyCap *m_key = nullptr;
    // The other way to start, by whether a tray holds the icon: one shows.
    QWidget *m_startFromTray = nullptr;
    QWidget *m_startFromWindow = nullptr;
};

} // namespace tavelrow
