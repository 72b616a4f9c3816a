#include "platform/atspi/AXNode.h"

#include <atspi/atspi.h>

#include <QHashFunctions>

namespace tavelrow {

namespace {

// Takes a g_malloc'ed string; absent when null or empty.
std::optional<QString> takeText(gchar *raw)
{
    if (!raw)
        return std::nullopt;
    QString text = QString::fromUtf8(raw);
    g_free(raw);
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

// True (and the error cleared) when the call failed.
bool failed(GError *&error)
{
    if (!error)
        return false;
    g_clear_error(&error);
    return true;
}

// One string property of an element, read with an atspi getter; absent
// when the call fails or the text is empty.
std::optional<QString> readText(AtspiAccessible *element,
                                gchar *(*getter)(AtspiAccessible *, GError **))
{
    GError *error = nullptr;
    gchar *raw = getter(element, &error);
    if (failed(error)) {
        g_free(raw);
        return std::nullopt;
    }
    return takeText(raw);
}

// The states of an element; absent when the call fails.
std::optional<StateSet> readStates(AtspiAccessible *element)
{
    AtspiStateSet *set = atspi_accessible_get_state_set(element);
    if (!set)
        return std::nullopt;
    StateSet states;
    if (GArray *list = atspi_state_set_get_states(set)) {
        for (guint i = 0; i < list->len; ++i)
            states.add(g_array_index(list, AtspiStateType, i));
        g_array_free(list, TRUE);
    }
    g_object_unref(set);
    return states;
}

} // namespace

AXNode::AXNode(AtspiAccessible *element, std::shared_ptr<const ReadBudget> budget)
    : m_element(static_cast<AtspiAccessible *>(g_object_ref(element)))
    , m_budget(std::move(budget))
{
}

AXNode::~AXNode()
{
    g_object_unref(m_element);
}

AccessibilityNodePtr AXNode::wrap(AtspiAccessible *element) const
{
    if (!element)
        return nullptr;
    auto node = std::make_shared<const AXNode>(element, m_budget);
    g_object_unref(element);
    return node;
}

std::optional<AtspiRole> AXNode::role() const
{
    if (!m_budget->allows())
        return std::nullopt;
    GError *error = nullptr;
    const AtspiRole r = atspi_accessible_get_role(m_element, &error);
    if (failed(error) || r == ATSPI_ROLE_INVALID)
        return std::nullopt;
    return r;
}

bool AXNode::hasState(AtspiStateType state) const
{
    if (!m_states) {
        if (!m_budget->allows())
            return false;
        m_states = readStates(m_element);
        if (!m_states)
            return false;
    }
    return m_states->has(state);
}

AtspiAccessible *AXNode::parentElement() const
{
    if (!m_budget->allows())
        return nullptr;
    GError *error = nullptr;
    AtspiAccessible *parent = atspi_accessible_get_parent(m_element, &error);
    if (failed(error) && parent) {
        g_object_unref(parent);
        return nullptr;
    }
    return parent;
}

std::optional<AtspiRole> AXNode::parentRole() const
{
    AtspiAccessible *parent = parentElement();
    if (!parent)
        return std::nullopt;
    const std::optional<AtspiRole> r = AXNode(parent, m_budget).role();
    g_object_unref(parent);
    return r;
}

std::optional<AtspiRole> AXNode::grandparentRole() const
{
    AtspiAccessible *parent = parentElement();
    if (!parent)
        return std::nullopt;
    const AXNode parentNode(parent, m_budget);
    g_object_unref(parent);
    return parentNode.parentRole();
}

std::optional<QString> AXNode::objectAttribute(const QString &key) const
{
    if (!m_budget->allows())
        return std::nullopt;
    GError *error = nullptr;
    GHashTable *attributes = atspi_accessible_get_attributes(m_element, &error);
    if (failed(error) || !attributes)
        return std::nullopt;
    std::optional<QString> value;
    if (auto *raw =
            static_cast<const char *>(g_hash_table_lookup(attributes, key.toUtf8().constData()));
        raw && *raw)
        value = QString::fromUtf8(raw);
    g_hash_table_unref(attributes);
    return value;
}

RoleTranslation::Translated AXNode::translatedRole() const
{
    if (m_translated)
        return *m_translated;
    const RoleTranslation::Translated translated = ElementAttributes::translateRole(*this);
    // An element that told no role may still tell it later in a read.
    if (!translated.role.isEmpty())
        m_translated = translated;
    return translated;
}

std::optional<QString> AXNode::name() const
{
    if (!m_budget->allows())
        return std::nullopt;
    return readText(m_element, &atspi_accessible_get_name);
}

std::optional<QString> AXNode::description() const
{
    if (!m_budget->allows())
        return std::nullopt;
    return readText(m_element, &atspi_accessible_get_description);
}

std::optional<QString> AXNode::localizedRoleName() const
{
    if (!m_budget->allows())
        return std::nullopt;
    return readText(m_element, &atspi_accessible_get_localized_role_name);
}

std::optional<QString> AXNode::shownText() const
{
    if (!m_budget->allows())
        return std::nullopt;
    AtspiText *text = atspi_accessible_get_text_iface(m_element);
    if (!text)
        return std::nullopt;
    std::optional<QString> result;
    GError *error = nullptr;
    const gint count = atspi_text_get_character_count(text, &error);
    if (!failed(error) && count > 0 && m_budget->allows()) {
        gchar *raw = atspi_text_get_text(text, 0, std::min(count, maxShownText), &error);
        if (failed(error))
            g_free(raw);
        else
            result = takeText(raw);
    }
    g_object_unref(text);
    return result;
}

std::optional<QString> AXNode::attribute(const QString &attributeName) const
{
    return ElementAttributes::answer(*this, attributeName);
}

AccessibilityNodePtr AXNode::parent() const
{
    // The application is the top: above it lies only the desktop list.
    if (role() == ATSPI_ROLE_APPLICATION || !m_budget->allows())
        return nullptr;
    GError *error = nullptr;
    AtspiAccessible *parent = atspi_accessible_get_parent(m_element, &error);
    if (failed(error)) {
        if (parent)
            g_object_unref(parent);
        return nullptr;
    }
    return wrap(parent);
}

AccessibilityNodePtr AXNode::titleElement() const
{
    if (!m_budget->allows())
        return nullptr;
    GError *error = nullptr;
    GArray *relations = atspi_accessible_get_relation_set(m_element, &error);
    if (failed(error) || !relations) {
        if (relations)
            g_array_free(relations, TRUE);
        return nullptr;
    }
    AtspiAccessible *label = nullptr;
    for (guint i = 0; i < relations->len; ++i) {
        AtspiRelation *relation = g_array_index(relations, AtspiRelation *, i);
        if (!label && atspi_relation_get_relation_type(relation) == ATSPI_RELATION_LABELLED_BY
            && atspi_relation_get_n_targets(relation) > 0)
            label = atspi_relation_get_target(relation, 0);
        g_object_unref(relation);
    }
    g_array_free(relations, TRUE);
    return wrap(label);
}

QList<AccessibilityNodePtr> AXNode::children() const
{
    QList<AccessibilityNodePtr> result;
    if (!m_budget->allows())
        return result;
    GError *error = nullptr;
    const gint count = atspi_accessible_get_child_count(m_element, &error);
    if (failed(error))
        return {};
    for (gint i = 0; i < std::min(count, maxChildren); ++i) {
        if (!m_budget->allows())
            return {};
        AtspiAccessible *child = atspi_accessible_get_child_at_index(m_element, i, &error);
        if (failed(error)) {
            if (child)
                g_object_unref(child);
            return {};
        }
        if (child)
            result.append(wrap(child));
    }
    return result;
}

std::optional<QRectF> AXNode::extents() const
{
    if (!m_budget->allows())
        return std::nullopt;
    const std::optional<ScreenRect> r = screenExtents(m_element);
    if (!r)
        return std::nullopt;
    return QRectF(r->x, r->y, r->width, r->height);
}

std::optional<ScreenRect> AXNode::screenExtents(AtspiAccessible *element)
{
    AtspiComponent *component = atspi_accessible_get_component_iface(element);
    if (!component)
        return std::nullopt;
    GError *error = nullptr;
    AtspiRect *r = atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, &error);
    g_object_unref(component);
    if (failed(error) || !r) {
        g_free(r);
        return std::nullopt;
    }
    const ScreenRect rect{double(r->x), double(r->y), double(r->width), double(r->height)};
    g_free(r);
    return rect;
}

quint64 AXNode::elementHash(AtspiAccessible *element)
{
    const AtspiObject *object = ATSPI_OBJECT(element);
    return elementHash(QByteArray(object->app ? object->app->bus_name : nullptr),
                       QByteArray(object->path));
}

quint64 AXNode::elementHash(const QByteArray &bus, const QByteArray &path)
{
    return quint64(qHash(bus + '\n' + path, size_t(0)));
}

StateSet AXNode::statesOf(AtspiAccessible *element)
{
    return readStates(element).value_or(StateSet());
}

qint32 AXNode::processOf(AtspiAccessible *element)
{
    GError *error = nullptr;
    const guint pid = atspi_accessible_get_process_id(element, &error);
    if (failed(error))
        return 0;
    return qint32(pid);
}

} // namespace tavelrow
