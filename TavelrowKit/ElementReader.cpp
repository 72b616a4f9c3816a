#include "TavelrowKit/ElementReader.h"

#include <QTextBoundaryFinder>

namespace tavelrow::ElementReader {

namespace {

const QString kRole = QStringLiteral("AXRole");
const QString kSubrole = QStringLiteral("AXSubrole");
const QString kRoleDescription = QStringLiteral("AXRoleDescription");
const QString kTitle = QStringLiteral("AXTitle");
const QString kValue = QStringLiteral("AXValue");
const QString kDescription = QStringLiteral("AXDescription");
const QString kPlaceholder = QStringLiteral("AXPlaceholderValue");
const QString kHelp = QStringLiteral("AXHelp");

// Walk bounds.
constexpr int maxAncestorsClimbed = 3;
constexpr int maxChildrenForName = 6;
constexpr int maxRowCells = 3;
constexpr int maxCellChildren = 3;
constexpr int maxMenuPathElements = 12;
constexpr int maxWindowSearchElements = 40;

bool inSet(const QSet<QString> &set, const std::optional<QString> &role)
{
    return role && set.contains(*role);
}

bool isNewline(char32_t c)
{
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool isControl(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return category == QChar::Other_Control || category == QChar::Other_Format;
}

// Space separators and tab.
bool isBlank(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QString trimBlanks(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text.at(start)))
        ++start;
    while (end > start && isBlank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

// Splits at space, tab and no-break space and joins the non-empty pieces
// with one space.
QString collapseBlanks(const QString &text)
{
    QStringList pieces;
    QString piece;
    for (QChar c : text) {
        if (c == u' ' || c == u'\t' || c == QChar(0x00A0)) {
            if (!piece.isEmpty())
                pieces.append(piece);
            piece.clear();
        } else {
            piece.append(c);
        }
    }
    if (!piece.isEmpty())
        pieces.append(piece);
    return pieces.join(u' ');
}

// Whether the node lies elsewhere than the clicked point. Nodes that tell
// no extents, or extents without an area, are given the benefit of the
// doubt, as is every node of a read without a point.
bool liesAwayFrom(const AccessibilityNode &node, const std::optional<QPointF> &point)
{
    if (!point)
        return false;
    const std::optional<QRectF> area = node.extents();
    if (!area || !(area->width() > 0) || !(area->height() > 0))
        return false;
    // Left and top edges inside, right and bottom ones outside, as the
    // screen's pixels are.
    const bool holds = point->x() >= area->left() && point->x() < area->left() + area->width()
        && point->y() >= area->top() && point->y() < area->top() + area->height();
    return !holds;
}

// Offsets of user-perceived character starts, plus the end.
QList<qsizetype> graphemeBoundaries(const QString &text)
{
    QList<qsizetype> bounds;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype at = 0; at != -1; at = finder.toNextBoundary())
        bounds.append(at);
    return bounds;
}

} // namespace

const QSet<QString> &actionableRoles()
{
    static const QSet<QString> roles{
        "AXButton", "AXCheckBox", "AXRadioButton", "AXPopUpButton", "AXMenuButton", "AXMenuItem",
        "AXMenuBarItem", "AXLink", "AXTextField", "AXTextArea", "AXComboBox", "AXSlider",
        "AXIncrementor", "AXDisclosureTriangle", "AXCell", "AXRow", "AXTab", "AXDockItem",
        "AXColorWell", "AXSegmentedControl"};
    return roles;
}

const QSet<QString> &passiveRoles()
{
    static const QSet<QString> roles{"AXStaticText", "AXImage", "AXGroup", "AXUnknown", "AXSplitGroup",
                                     "AXLayoutArea"};
    return roles;
}

const QSet<QString> &textRoles()
{
    static const QSet<QString> roles{"AXStaticText", "AXHeading"};
    return roles;
}

const QSet<QString> &labelledRoles()
{
    static const QSet<QString> roles{"AXButton", "AXCell", "AXRow", "AXLink",
                                     "AXMenuButton", "AXRadioButton", "AXCheckBox", "AXPopUpButton"};
    return roles;
}

std::optional<QString> cleanLabel(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;

    // Line breaks and control or format characters become spaces.
    QString oneLine;
    oneLine.reserve(text->size());
    for (char32_t c : text->toUcs4()) {
        if (isNewline(c) || isControl(c))
            oneLine.append(u' ');
        else
            oneLine.append(QString::fromUcs4(&c, 1));
    }

    QString label = collapseBlanks(oneLine);
    for (;;) {
        if (label.endsWith(QStringLiteral("...")))
            label.chop(3);
        else if (label.endsWith(QChar(0x2026)) || label.endsWith(u':'))
            label.chop(1);
        else
            break;
        label = trimBlanks(label);
    }
    label = trimBlanks(label);
    if (label.isEmpty())
        return std::nullopt;

    const QList<qsizetype> bounds = graphemeBoundaries(label);
    const qsizetype characters = bounds.size() - 1;
    if (characters > maxLabelLength)
        label = trimBlanks(label.left(bounds.at(maxLabelLength - 1))) + QChar(0x2026);
    return label;
}

AccessibilityNodePtr actionableTarget(const AccessibilityNode &node,
                                      const std::optional<QPointF> &clickedAt)
{
    const auto role = node.attribute(kRole);
    if (!role || actionableRoles().contains(*role) || !passiveRoles().contains(*role))
        return nullptr;
    AccessibilityNodePtr ancestor = node.parent();
    for (int level = 0; level < maxAncestorsClimbed && ancestor; ++level) {
        const auto ancestorRole = ancestor->attribute(kRole);
        if (inSet(actionableRoles(), ancestorRole))
            return liesAwayFrom(*ancestor, clickedAt) ? nullptr : ancestor;
        if (!inSet(passiveRoles(), ancestorRole))
            return nullptr;
        ancestor = ancestor->parent();
    }
    return nullptr;
}

std::optional<QString> readName(const AccessibilityNode &subject, const AccessibilityNode *clicked)
{
    QList<std::optional<QString>> candidates;
    const auto role = subject.attribute(kRole);
    const QString roleText = role.value_or(QString());

    candidates.append(subject.attribute(kTitle));
    if (const AccessibilityNodePtr label = subject.titleElement()) {
        auto title = label->attribute(kTitle);
        candidates.append(title ? title : label->attribute(kValue));
    }
    candidates.append(subject.attribute(kDescription));
    if (textRoles().contains(roleText))
        candidates.append(subject.attribute(kValue));
    if (labelledRoles().contains(roleText)) {
        const QList<AccessibilityNodePtr> children = subject.children();
        for (qsizetype i = 0; i < children.size() && i < maxChildrenForName; ++i) {
            const AccessibilityNodePtr &child = children.at(i);
            if (!child || !inSet(textRoles(), child->attribute(kRole)))
                continue;
            auto value = child->attribute(kValue);
            candidates.append(value ? value : child->attribute(kTitle));
        }
        if (roleText == QStringLiteral("AXRow")) {
            for (qsizetype c = 0; c < children.size() && c < maxRowCells; ++c) {
                if (!children.at(c))
                    continue;
                const QList<AccessibilityNodePtr> inner = children.at(c)->children();
                for (qsizetype k = 0; k < inner.size() && k < maxCellChildren; ++k) {
                    if (inner.at(k) && inSet(textRoles(), inner.at(k)->attribute(kRole)))
                        candidates.append(inner.at(k)->attribute(kValue));
                }
            }
        }
    }
    if (clicked) {
        candidates.append(clicked->attribute(kTitle));
        candidates.append(clicked->attribute(kDescription));
        if (inSet(textRoles(), clicked->attribute(kRole)))
            candidates.append(clicked->attribute(kValue));
    }
    candidates.append(subject.attribute(kPlaceholder));
    candidates.append(subject.attribute(kHelp));

    for (const auto &candidate : std::as_const(candidates)) {
        if (auto label = cleanLabel(candidate))
            return label;
    }
    return std::nullopt;
}

QStringList readMenuPath(const AccessibilityNode &subject)
{
    QStringList path;
    const AccessibilityNode *element = &subject;
    AccessibilityNodePtr holder; // keeps the current ancestor alive
    for (int visited = 1; element; ++visited) {
        const auto role = element->attribute(kRole);
        const QString roleText = role.value_or(QString());
        if (roleText == QStringLiteral("AXMenuItem") || roleText == QStringLiteral("AXMenuBarItem")) {
            if (const auto title = cleanLabel(element->attribute(kTitle)))
                path.prepend(*title);
            if (roleText == QStringLiteral("AXMenuBarItem"))
                break;
        }
        if (roleText == QStringLiteral("AXMenuBar") || roleText == QStringLiteral("AXApplication"))
            break;
        if (visited >= maxMenuPathElements)
            break;
        holder = element->parent();
        element = holder.get();
    }
    return path;
}

std::optional<QString> readWindowTitle(const AccessibilityNode &subject)
{
    const AccessibilityNode *element = &subject;
    AccessibilityNodePtr holder;
    for (int visited = 1; element && visited <= maxWindowSearchElements; ++visited) {
        if (element->attribute(kRole) == QStringLiteral("AXWindow"))
            return cleanLabel(element->attribute(kTitle));
        holder = element->parent();
        element = holder.get();
    }
    return std::nullopt;
}

ElementInfo read(const AccessibilityNode &node, const std::optional<QPointF> &clickedAt)
{
    const AccessibilityNodePtr target = actionableTarget(node, clickedAt);
    const AccessibilityNode &subject = target ? *target : node;

    ElementInfo info;
    info.role = subject.attribute(kRole);
    info.subrole = subject.attribute(kSubrole);
    info.roleDescription = cleanLabel(subject.attribute(kRoleDescription));
    info.isSecure = info.subrole == QStringLiteral("AXSecureTextField");
    info.name = readName(subject, target ? &node : nullptr);
    if (info.role == QStringLiteral("AXMenuItem") || info.role == QStringLiteral("AXMenuBarItem"))
        info.menuPath = readMenuPath(subject);
    info.windowTitle = readWindowTitle(subject);
    return info;
}

} // namespace tavelrow::ElementReader
