#pragma once

#include "TavelrowKit/AccessibilityNode.h"
#include "TavelrowKit/ElementInfo.h"

#include <QPointF>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// Turns one accessibility element into an ElementInfo: its role, a short
// human name, the menu path of a menu item and the title of its window. Every
// walk over the tree is bounded, so a deep tree or one whose parent links
// loop still ends after a fixed number of questions.
namespace tavelrow::ElementReader {

// Roles of controls a click is meant for.
const QSet<QString> &actionableRoles();
// Roles of labels, pictures and groups that a click inside a control lands on.
const QSet<QString> &passiveRoles();
// Roles whose value is visible text.
const QSet<QString> &textRoles();
// Roles whose text may sit in child elements.
const QSet<QString> &labelledRoles();

// The longest label kept whole, in user-perceived characters.
inline constexpr int maxLabelLength = 60;

// What is known about `node` (the clicked or focused element). Never fails;
// whatever cannot be read stays absent or empty. `clickedAt` is the screen
// point of a click, absent for the focused element.
ElementInfo read(const AccessibilityNode &node,
                 const std::optional<QPointF> &clickedAt = std::nullopt);

// Raw accessibility text as a one-line label: line breaks and control
// characters become spaces, blanks collapse, trailing "...", "…" and ":" go,
// and a long text is cut to 59 characters and "…". Absent when nothing is
// left.
std::optional<QString> cleanLabel(const std::optional<QString> &text);

// The control that contains a clicked label, picture or group (at most three
// levels up); null when the node is to be read itself. A control whose
// extents have an area that does not hold `clickedAt` does not contain the
// click, whatever the tree says (a toolkit may hang a tab's whole page
// below the tab's label).
AccessibilityNodePtr actionableTarget(const AccessibilityNode &node,
                                      const std::optional<QPointF> &clickedAt = std::nullopt);

// The first candidate text that cleans to a label. `clicked` is the element
// actually clicked when it differs from the subject, else null.
std::optional<QString> readName(const AccessibilityNode &subject, const AccessibilityNode *clicked);

// Menu titles from the menu bar down to `subject`, outermost first.
QStringList readMenuPath(const AccessibilityNode &subject);

// The cleaned title of the nearest window that contains `subject`.
std::optional<QString> readWindowTitle(const AccessibilityNode &subject);

} // namespace tavelrow::ElementReader
