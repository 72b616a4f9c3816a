#include "Tavelrow/ui/pages/ShortcutRecorder.h"

#include "Tavelrow/engine/AppModel.h"
#include "Tavelrow/engine/ports/HotkeyPort.h"
#include "Tavelrow/ui/pieces/Style.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace tavelrow {

namespace {

void setTextIfDifferent(QPushButton *button, const QString &text)
{
    if (button->text() != text)
        button->setText(text);
}

} // namespace

ShortcutRecorder::ShortcutRecorder(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_button(new QPushButton(this))
    , m_standard(new QPushButton(this))
    , m_hint(new QLabel(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    m_button->setFont(Style::monospaced(Style::calloutFont()));
    m_button->setMinimumWidth(120);
    m_button->setAccessibleDescription(QStringLiteral("Click to record a new shortcut"));
    // Space or Return on the focused button must not restart the wait.
    m_button->setAutoDefault(false);
    connect(m_button, &QPushButton::clicked, this, [this] {
        if (m_waiting)
            stop();
        else
            start();
    });
    layout->addWidget(m_button);

    m_standard->setFlat(true);
    m_standard->setAutoDefault(false);
    m_standard->setText(QStringLiteral("Use ") + Shortcut::standard().linuxText());
    connect(m_standard, &QPushButton::clicked, this, [this] { setShortcut(Shortcut::standard()); });
    layout->addWidget(m_standard);

    m_hint->setFont(Style::captionFont());
    Style::setTextColor(m_hint, Style::tintText(Style::orange(), m_hint->palette()));
    m_hint->hide();
    layout->addWidget(m_hint);
    layout->addStretch(1);

    connect(&m_model, &AppModel::configChanged, this, &ShortcutRecorder::refresh);
    refresh();
}

ShortcutRecorder::~ShortcutRecorder()
{
    stop();
}

QString ShortcutRecorder::refusalHint()
{
    return QStringLiteral("Add Ctrl, Alt or Super");
}

void ShortcutRecorder::start()
{
    if (m_waiting)
        return;
    m_waiting = true;
    hideHint();
    // The old shortcut would otherwise be grabbed by the X server before
    // the program ever saw it.
    if (HotkeyPort *hotkey = m_model.ports().hotkey)
        hotkey->unregisterHotkey();
    qApp->installEventFilter(this);
    refresh();
}

void ShortcutRecorder::stop()
{
    qApp->removeEventFilter(this);
    if (!m_waiting)
        return;
    m_waiting = false;
    // The hint explains a key this wait refused; once the wait is over it
    // would only stand beside a shortcut it says nothing about.
    hideHint();
    m_model.registerShortcut();
    refresh();
}

void ShortcutRecorder::hideHint()
{
    m_hint->clear();
    m_hint->hide();
}

void ShortcutRecorder::handleKey(const ShortcutKeys::Judgement &judgement)
{
    switch (judgement.verdict) {
    case ShortcutKeys::Verdict::ignore:
        return;
    case ShortcutKeys::Verdict::cancel:
        stop();
        return;
    case ShortcutKeys::Verdict::take:
        setShortcut(judgement.shortcut);
        stop();
        return;
    case ShortcutKeys::Verdict::refuse:
        m_hint->setText(refusalHint());
        m_hint->show();
        return;
    }
}

void ShortcutRecorder::setShortcut(const Shortcut &shortcut)
{
    TavelrowConfig config = m_model.config();
    config.recordShortcut = shortcut;
    m_model.setConfig(config);
}

bool ShortcutRecorder::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_waiting)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Claimed for the widget, so no menu or shortcut of the program runs.
        event->accept();
        return true;
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        handleKey(ShortcutKeys::judge(key->nativeScanCode(), key->key(), key->modifiers()));
        return true;
    }
    case QEvent::KeyRelease:
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void ShortcutRecorder::hideEvent(QHideEvent *event)
{
    stop();
    QWidget::hideEvent(event);
}

void ShortcutRecorder::refresh()
{
    const Shortcut shortcut = m_model.config().recordShortcut;
    if (m_waiting) {
        setTextIfDifferent(m_button, QStringLiteral("Type a shortcut…"));
        m_button->setAccessibleName(
            QStringLiteral("Recording a shortcut. Press keys now, Escape to cancel."));
        // A solid accent box: the style's shaded bevel would lighten the
        // fill until the text on it no longer reads.
        QPalette tinted = palette();
        tinted.setColor(QPalette::Button, Style::accentFill(palette()));
        tinted.setColor(QPalette::ButtonText, palette().color(QPalette::HighlightedText));
        m_button->setPalette(tinted);
        m_button->setFlat(true);
        m_button->setAutoFillBackground(true);
    } else {
        setTextIfDifferent(m_button, shortcut.linuxText());
        m_button->setAccessibleName(QStringLiteral("Shortcut: ") + shortcut.linuxText());
        m_button->setPalette(QPalette()); // back to the inherited palette
        m_button->setFlat(false);
        m_button->setAutoFillBackground(false);
    }
    m_standard->setVisible(!m_waiting && shortcut != Shortcut::standard());
}

} // namespace tavelrow
