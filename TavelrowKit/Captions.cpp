#include "TavelrowKit/Captions.h"

#include "TavelrowKit/ElementReader.h"

#include <QStringList>

namespace tavelrow::Captions {

namespace {

const QChar leftQuote(0x201C);
const QChar rightQuote(0x201D);

// " in <app>", or nothing when the name cleans to nothing.
QString appSuffix(const QString &appName)
{
    const auto cleaned = ElementReader::cleanLabel(appName);
    return cleaned ? QStringLiteral(" in ") + *cleaned : QString();
}

QStringList words(const QString &text)
{
    return text.split(u' ', Qt::SkipEmptyParts);
}

QString verbByKind(StepKind kind)
{
    return verb(kind, QString(), QString());
}

} // namespace

QString verb(StepKind kind, const QString &role, const QString &subrole)
{
    switch (kind) {
    case StepKind::click:
        if (role == QStringLiteral("AXCheckBox") && subrole != QStringLiteral("AXSwitch"))
            return QStringLiteral("Select");
        if (role == QStringLiteral("AXRadioButton") && subrole != QStringLiteral("AXTabButton"))
            return QStringLiteral("Choose");
        return QStringLiteral("Click");
    case StepKind::doubleClick:
        return QStringLiteral("Double-click");
    case StepKind::rightClick:
        return QStringLiteral("Right-click");
    case StepKind::typing:
        return QStringLiteral("Type");
    }
    return QStringLiteral("Click");
}

std::optional<QString> noun(const QString &role, const QString &subrole)
{
    static const QList<std::pair<QString, QString>> bySubrole{
        {"AXSearchField", "search field"},
        {"AXSecureTextField", "password field"},
        {"AXTabButton", "tab"},
        {"AXSwitch", "switch"},
        {"AXToggle", "button"},
    };
    static const QList<std::pair<QString, QString>> byRole{
        {"AXButton", "button"},
        {"AXCheckBox", "checkbox"},
        {"AXRadioButton", "option"},
        {"AXPopUpButton", "pop-up menu"},
        {"AXMenuButton", "menu"},
        {"AXTextField", "field"},
        {"AXComboBox", "field"},
        {"AXTextArea", "text area"},
        {"AXLink", "link"},
        {"AXSlider", "slider"},
        {"AXIncrementor", "stepper"},
        {"AXDisclosureTriangle", "disclosure triangle"},
        {"AXColorWell", "color well"},
        {"AXTab", "tab"},
        {"AXSegmentedControl", "control"},
    };
    for (const auto &[value, name] : bySubrole) {
        if (subrole == value)
            return name;
    }
    for (const auto &[value, name] : byRole) {
        if (role == value)
            return name;
    }
    return std::nullopt;
}

QString displayName(const QString &name)
{
    const QStringList nameWords = words(name);
    bool quoted = nameWords.size() > 3;
    if (!quoted && !name.isEmpty()) {
        const char32_t first = name.toUcs4().constFirst();
        quoted = QChar::category(first) == QChar::Letter_Lowercase;
    }
    return quoted ? leftQuote + name + rightQuote : name;
}

QString namedTarget(const QString &name, const QString &noun)
{
    const QString shown = displayName(name);
    const QStringList nameWords = words(name);
    const QString lastNameWord = nameWords.isEmpty() ? QString() : nameWords.last().toLower();
    QStringList nounWords = words(noun);
    for (QString &word : nounWords)
        word = word.toLower();

    if (!nounWords.isEmpty() && nounWords.last() == lastNameWord)
        return QStringLiteral("the ") + shown;
    if (nounWords.size() >= 2 && nounWords.first() == lastNameWord)
        return QStringLiteral("the ") + shown + u' ' + nounWords.mid(1).join(u' ');
    return QStringLiteral("the ") + shown + u' ' + noun;
}

QString typingCaption(const ElementInfo &element, const QString &appName)
{
    const QString suffix = appSuffix(appName);
    if (!element.name)
        return QStringLiteral("Type text") + suffix;
    const auto found = noun(element.role.value_or(QString()), element.subrole.value_or(QString()));
    QString typingNoun = QStringLiteral("field");
    if (found == QStringLiteral("search field") || found == QStringLiteral("text area"))
        typingNoun = *found;
    return QStringLiteral("Type text in ") + namedTarget(*element.name, typingNoun) + suffix;
}

QString caption(StepKind kind, const std::optional<ElementInfo> &element, const QString &appName)
{
    const QString suffix = appSuffix(appName);
    if (!element) {
        if (kind == StepKind::typing)
            return QStringLiteral("Type text") + suffix;
        return verbByKind(kind) + QStringLiteral(" at the circled spot") + suffix;
    }
    if (kind == StepKind::typing)
        return typingCaption(*element, appName);

    const QString role = element->role.value_or(QString());
    const QString subrole = element->subrole.value_or(QString());

    if (role == QStringLiteral("AXMenuItem")) {
        QStringList path = element->menuPath;
        if (path.isEmpty() && element->name)
            path.append(*element->name);
        if (path.isEmpty())
            return QStringLiteral("Choose the circled menu item") + suffix;
        if (path.size() == 1)
            return QStringLiteral("Choose ") + leftQuote + path.first() + rightQuote + QStringLiteral(" from the menu")
                   + suffix;
        return QStringLiteral("Choose ") + path.join(QStringLiteral(" > ")) + suffix;
    }

    if (role == QStringLiteral("AXMenuBarItem")) {
        std::optional<QString> title = element->name;
        if (!title && !element->menuPath.isEmpty())
            title = element->menuPath.last();
        if (title)
            return verbByKind(kind) + QStringLiteral(" the ") + *title + QStringLiteral(" menu") + suffix;
        return verbByKind(kind) + QStringLiteral(" the circled menu") + suffix;
    }

    if (role == QStringLiteral("AXDockItem") || subrole.endsWith(QStringLiteral("DockItem"))) {
        if (element->name)
            return verbByKind(kind) + u' ' + *element->name + QStringLiteral(" in the Dock");
        return verbByKind(kind) + QStringLiteral(" the circled icon in the Dock");
    }

    const QString action = verb(kind, role, subrole);
    const auto controlNoun = noun(role, subrole);
    if (element->name && controlNoun)
        return action + u' ' + namedTarget(*element->name, *controlNoun) + suffix;
    if (element->name)
        return action + u' ' + displayName(*element->name) + suffix;
    if (controlNoun)
        return action + QStringLiteral(" the circled ") + *controlNoun + suffix;
    return action + QStringLiteral(" at the circled spot") + suffix;
}

} // namespace tavelrow::Captions
