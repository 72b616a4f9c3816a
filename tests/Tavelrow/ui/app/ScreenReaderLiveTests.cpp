// The real tavelrow program read over AT-SPI, the way a screen reader reads
// it: the Setup page it opens on, then a recording chosen through the
// sidebar's own accessible action.
#include "LiveProgram.h"
#include "TavelrowKit/RecordingStore.h"
#include "platform/atspi/AtSpiSession.h"

#include <QBuffer>
#include <QImage>

#include <atspi/atspi.h>

namespace tavelrow::live {
namespace {

// One element as a screen reader gets it.
struct Element {
    AtspiAccessible *node = nullptr;
    AtspiRole role = ATSPI_ROLE_INVALID;
    QString name;
    int depth = 0;
};

QString takeText(gchar *text)
{
    const QString value = QString::fromUtf8(text ? text : "");
    g_free(text);
    return value;
}

// The showing elements under `node`, depth first in the order of their
// children. Holds a reference to each node until it is cleared.
class Tree {
public:
    Tree() = default;
    Tree(const Tree &) = delete;
    Tree &operator=(const Tree &) = delete;
    ~Tree() { clear(); }

    void clear()
    {
        for (const Element &element : elements)
            g_object_unref(element.node);
        elements.clear();
    }

    void read(AtspiAccessible *node, int depth = 0)
    {
        if (!node || depth > 40)
            return;
        AtspiStateSet *states = atspi_accessible_get_state_set(node);
        const bool showing = atspi_state_set_contains(states, ATSPI_STATE_SHOWING);
        g_object_unref(states);
        if (depth > 1 && !showing)
            return;
        g_object_ref(node);
        elements.append({node, atspi_accessible_get_role(node, nullptr),
                         takeText(atspi_accessible_get_name(node, nullptr)), depth});
        const gint count = atspi_accessible_get_child_count(node, nullptr);
        for (gint i = 0; i < count; ++i) {
            AtspiAccessible *child = atspi_accessible_get_child_at_index(node, i, nullptr);
            read(child, depth + 1);
            if (child)
                g_object_unref(child);
        }
    }

    const Element *find(const QString &name, AtspiRole role = ATSPI_ROLE_INVALID) const
    {
        for (const Element &element : elements) {
            if (element.name == name && (role == ATSPI_ROLE_INVALID || element.role == role))
                return &element;
        }
        return nullptr;
    }

    const Element *findRole(AtspiRole role) const
    {
        for (const Element &element : elements) {
            if (element.role == role)
                return &element;
        }
        return nullptr;
    }

    int timesNamed(const QString &text) const
    {
        int times = 0;
        for (const Element &element : elements)
            times += element.name.contains(text) ? 1 : 0;
        return times;
    }

    QList<Element> elements;
};

// The program's application element on the accessibility bus.
AtspiAccessible *applicationOf(qint64 pid)
{
    AtspiAccessible *desktop = atspi_get_desktop(0);
    AtspiAccessible *found = nullptr;
    const gint count = atspi_accessible_get_child_count(desktop, nullptr);
    for (gint i = 0; i < count && !found; ++i) {
        AtspiAccessible *app = atspi_accessible_get_child_at_index(desktop, i, nullptr);
        if (!app)
            continue;
        if (atspi_accessible_get_process_id(app, nullptr) == guint(pid))
            found = app;
        else
            g_object_unref(app);
    }
    g_object_unref(desktop);
    return found;
}

QStringList labelsOf(AtspiAccessible *node)
{
    QStringList labels;
    GArray *relations = atspi_accessible_get_relation_set(node, nullptr);
    if (!relations)
        return labels;
    for (guint i = 0; i < relations->len; ++i) {
        AtspiRelation *relation = g_array_index(relations, AtspiRelation *, i);
        if (atspi_relation_get_relation_type(relation) == ATSPI_RELATION_LABELLED_BY) {
            for (gint t = 0; t < atspi_relation_get_n_targets(relation); ++t) {
                AtspiAccessible *label = atspi_relation_get_target(relation, t);
                labels.append(takeText(atspi_accessible_get_name(label, nullptr)));
                g_object_unref(label);
            }
        }
        g_object_unref(relation);
    }
    g_array_free(relations, TRUE);
    return labels;
}

class ScreenReaderLive : public LiveProgramTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(LiveProgramTest::SetUp());
        ASSERT_TRUE(AtSpiSession::ensureStarted());
        ASSERT_FALSE(selectionOwned("_NET_SYSTEM_TRAY_S0")) << "a tray host is still running";
        seedRecording();
        // Without a tray the window opens at launch.
        program = std::make_unique<Program>(home.path());
        ASSERT_TRUE(program->started());
        ASSERT_TRUE(waitUntil(
            [&] {
                app = applicationOf(program->pid());
                return app != nullptr;
            },
            patienceMs))
            << "the program is not on the accessibility bus";
    }

    void TearDown() override
    {
        tree.clear();
        if (app)
            g_object_unref(app);
        program.reset();
    }

    // One recording with one click step whose picture has one hidden area.
    void seedRecording()
    {
        const RecordingStore store(dataFolder() + "/Recordings");
        const QUuid id = QUuid::createUuid();
        Step step;
        step.id = QUuid::createUuid();
        step.caption = step.autoCaption = QStringLiteral("Click Save");
        step.appName = QStringLiteral("Files");
        step.date = Date{500};
        step.redactions.append({QUuid::createUuid(), NormRect{0.1, 0.1, 0.3, 0.2}});
        QImage image(320, 200, QImage::Format_ARGB32);
        image.fill(QColor(70, 120, 200));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        step.image = store.saveImage(png, id, step.id);
        store.save(Recording(id, QStringLiteral("Save a file"), Date{100}, {step}));
    }

    // Reads the tree again until `ready` holds for it: a page fills in over
    // several passes of the program's event loop, and on a busy machine the
    // first element of a page may be read long before its last. Prints what
    // it read when it never holds.
    bool readUntil(const std::function<bool(const Tree &)> &ready)
    {
        const bool found = waitUntil(
            [&] {
                tree.clear();
                atspi_accessible_clear_cache(app);
                tree.read(app);
                return ready(tree);
            },
            patienceMs);
        if (!found) {
            for (const Element &element : tree.elements)
                qInfo("%*s%d %s", element.depth * 2, "", int(element.role),
                      qPrintable(element.name));
        }
        return found;
    }

    std::unique_ptr<Program> program;
    AtspiAccessible *app = nullptr;
    Tree tree;
};

TEST_F(ScreenReaderLive, EditorSidebarAndSetupReadAsAScreenReaderNeedsThem)
{
    // The window opens on the newest recording. The picture is an image
    // named by its description; the chips are labels read before the
    // caption.
    const QString described = QStringLiteral("Picture of step: Click Save, 1 hidden areas");
    const QStringList chips{QStringLiteral("1 step"), QStringLiteral("Files")};
    ASSERT_TRUE(readUntil([&](const Tree &t) {
        for (const QString &chip : chips) {
            if (!t.find(chip, ATSPI_ROLE_LABEL))
                return false;
        }
        return t.find(described) && t.find(QStringLiteral("Click"), ATSPI_ROLE_LABEL)
            && t.find(QStringLiteral("Caption")) && t.find(QStringLiteral("Setup"), ATSPI_ROLE_LIST_ITEM)
            && t.find(QStringLiteral("Recordings"), ATSPI_ROLE_HEADING)
            && t.find(QStringLiteral("Tavelrow"), ATSPI_ROLE_HEADING);
    }));
    const Element *picture = tree.find(described);
    EXPECT_EQ(picture->role, ATSPI_ROLE_IMAGE);

    const Element *kind = tree.find(QStringLiteral("Click"), ATSPI_ROLE_LABEL);
    const Element *caption = tree.find(QStringLiteral("Caption"));
    ASSERT_NE(kind, nullptr);
    ASSERT_NE(caption, nullptr);
    EXPECT_LT(kind - tree.elements.constData(), caption - tree.elements.constData());
    for (const QString &chip : chips)
        EXPECT_NE(tree.find(chip, ATSPI_ROLE_LABEL), nullptr) << qPrintable(chip);

    // The sidebar: headings, and rows to choose.
    EXPECT_NE(tree.find(QStringLiteral("Recordings"), ATSPI_ROLE_HEADING), nullptr);
    EXPECT_NE(tree.find(QStringLiteral("Tavelrow"), ATSPI_ROLE_HEADING), nullptr);
    const Element *setup = tree.find(QStringLiteral("Setup"), ATSPI_ROLE_LIST_ITEM);
    ASSERT_NE(setup, nullptr);

    // Choosing Setup the way assistive technologies can.
    AtspiAction *action = atspi_accessible_get_action_iface(setup->node);
    ASSERT_NE(action, nullptr);
    ASSERT_GT(atspi_action_get_n_actions(action, nullptr), 0);
    EXPECT_TRUE(atspi_action_do_action(action, 0, nullptr));
    g_object_unref(action);

    // Setup: the picture size box is labelled, each text said once.
    ASSERT_TRUE(readUntil([](const Tree &t) {
        const Element *box = t.findRole(ATSPI_ROLE_COMBO_BOX);
        return t.find(QStringLiteral("Never recorded")) && box && !labelsOf(box->node).isEmpty()
            && t.timesNamed(QStringLiteral("Not allowed yet")) + t.timesNamed("Allowed") >= 2
            && t.timesNamed(QStringLiteral("Keyboard shortcuts, video, sound")) >= 1;
    }));
    const Element *combo = tree.findRole(ATSPI_ROLE_COMBO_BOX);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(labelsOf(combo->node), QStringList{"Picture size"});
    EXPECT_EQ(tree.timesNamed(QStringLiteral("Not allowed yet")) + tree.timesNamed("Allowed"), 2);
    EXPECT_EQ(tree.timesNamed(QStringLiteral("Keyboard shortcuts, video, sound")), 1);
}

} // namespace
} // namespace tavelrow::live
