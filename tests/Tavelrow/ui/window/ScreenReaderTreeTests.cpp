// The main window as a screen reader reads it: the accessible tree walked
// depth first in the order of its children, hidden parts left out, each
// element with its role, name and description.
#include "editor/EditorFixture.h"

#include "Tavelrow/ui/window/MainView.h"
#include "Tavelrow/ui/window/Sidebar.h"

#include <QAccessible>
#include <QApplication>
#include <QListView>

using namespace tavelrow;
using namespace tavelrow::testing;

namespace {

struct Element {
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    QString description;
    QAccessibleInterface *node = nullptr;
};

void read(QAccessibleInterface *node, QList<Element> &out)
{
    if (!node || !node->isValid() || node->state().invisible)
        return;
    out.append(
        {node->role(), node->text(QAccessible::Name), node->text(QAccessible::Description), node});
    for (int i = 0; i < node->childCount(); ++i)
        read(node->child(i), out);
}

QList<Element> readTree(QWidget *root)
{
    QList<Element> elements;
    read(QAccessible::queryAccessibleInterface(root), elements);
    return elements;
}

// The first element with this name; null when there is none.
const Element *find(const QList<Element> &elements, const QString &name)
{
    for (const Element &element : elements) {
        if (element.name == name)
            return &element;
    }
    return nullptr;
}

int positionOf(const QList<Element> &elements, const QString &name)
{
    for (qsizetype i = 0; i < elements.size(); ++i) {
        if (elements[i].name == name)
            return int(i);
    }
    return -1;
}

// How often a text is said: elements whose name or description holds it.
int timesSaid(const QList<Element> &elements, const QString &text)
{
    int times = 0;
    for (const Element &element : elements) {
        if (element.name.contains(text) || element.description.contains(text))
            ++times;
    }
    return times;
}

class ScreenReaderTreeTest : public EditorTest {
protected:
    void show(const Pane &pane)
    {
        model().setPane(pane);
        m_view = std::make_unique<MainView>(model());
        showWidget(*m_view, QSize(1180, 780));
    }

    QList<Element> tree() const { return readTree(m_view.get()); }
    MainView &view() const { return *m_view; }

    // Three steps from one app; the second, selected, has a picture and a box.
    Recording openRecording()
    {
        Recording recording = addRecording({{QStringLiteral("Open the Files app")},
                                            {QStringLiteral("Click Save"), StepKind::click, true},
                                            {QStringLiteral("Click Close")}});
        const QUuid middle = recording.steps[1].id;
        model().updateRecording(recording.id, [&](Recording &r) {
            r.addRedaction(middle, NormRect{0.1, 0.1, 0.3, 0.2});
        });
        model().setSelectedStep(middle);
        // Drawing mode, so the box has its remove button.
        model().setDrawing(true);
        return recording;
    }

private:
    std::unique_ptr<MainView> m_view;
};

TEST_F(ScreenReaderTreeTest, TheStepPictureIsAnImageWithItsDescription)
{
    const Recording recording = openRecording();
    show(Pane::recording(recording.id));
    const QList<Element> elements = tree();
    const QString text = QStringLiteral("Picture of step: Click Save, 1 hidden areas");
    const Element *picture = find(elements, text);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->role, QAccessible::Graphic);
    QAccessibleImageInterface *image = picture->node->imageInterface();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->imageDescription(), text);
    EXPECT_FALSE(image->imageSize().isEmpty());
    // Its box's remove button stays reachable inside it.
    bool removeButton = false;
    for (int i = 0; i < picture->node->childCount(); ++i)
        removeButton |= picture->node->child(i)->text(QAccessible::Name) == "Remove this box";
    EXPECT_TRUE(removeButton);
}

TEST_F(ScreenReaderTreeTest, ThePictureSizeLabelNamesItsComboBox)
{
    show(Pane::setup());
    const QList<Element> elements = tree();
    const Element *combo = nullptr;
    for (const Element &element : elements) {
        if (element.role == QAccessible::ComboBox)
            combo = &element;
    }
    ASSERT_NE(combo, nullptr);
    QStringList labels;
    for (const auto &[label, relation] : combo->node->relations(QAccessible::Label))
        labels.append(label->text(QAccessible::Name));
    EXPECT_EQ(labels, QStringList{"Picture size"});
}

TEST_F(ScreenReaderTreeTest, SetupAndHelpSayEachTextOnce)
{
    struct Said {
        QString text;
        int times;
    };
    struct Case {
        Pane pane;
        QList<Said> texts;
    };
    const Case cases[] = {
        {Pane::setup(),
         {// the status lines of the two permissions, one each
          {QStringLiteral("Not allowed yet"), 2},
          // a step of a permission card
          {QStringLiteral("install the at-spi2-core package"), 1},
          // what is never recorded
          {QStringLiteral("Password fields and anything typed while the screen is locked."), 1},
          {QStringLiteral("Keyboard shortcuts, video, sound, and Tavelrow's own window."), 1}}},
        {Pane::help(),
         {{QStringLiteral("Captions"), 1},
          {QStringLiteral("Type over a caption to say it your way"), 1},
          {QStringLiteral("Hide something"), 1},
          {QStringLiteral("Web Page"), 1}}},
    };
    for (const Case &c : cases) {
        show(c.pane);
        const QList<Element> elements = tree();
        for (const Said &said : c.texts)
            EXPECT_EQ(timesSaid(elements, said.text), said.times) << qPrintable(said.text);
    }
}

TEST_F(ScreenReaderTreeTest, TheSetupCardsSayAllowedOncePerPermission)
{
    permissions.accessibility = true;
    show(Pane::setup());
    EXPECT_EQ(timesSaid(tree(), QStringLiteral("Allowed")), 1);
}

TEST_F(ScreenReaderTreeTest, SidebarHeadingsAreHeadingsAndItsRowsListItems)
{
    const Recording recording = openRecording();
    show(Pane::recording(recording.id));
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(view().sidebar()->list());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    QList<QPair<QAccessible::Role, QString>> rows;
    for (int i = 0; i < list->childCount(); ++i)
        rows.append({list->child(i)->role(), list->child(i)->text(QAccessible::Name)});
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0], qMakePair(QAccessible::Heading, QStringLiteral("Recordings")));
    EXPECT_EQ(rows[1].first, QAccessible::ListItem);
    EXPECT_TRUE(rows[1].second.startsWith("Steps")) << qPrintable(rows[1].second);
    EXPECT_EQ(rows[2], qMakePair(QAccessible::Heading, QStringLiteral("Tavelrow")));
    EXPECT_EQ(rows[3], qMakePair(QAccessible::ListItem, QStringLiteral("Setup")));
    EXPECT_EQ(rows[4], qMakePair(QAccessible::ListItem, QStringLiteral("How to Use")));

    // The chosen row says so, and the focus lands on a row, not a heading.
    QAccessibleInterface *chosen = list->child(1);
    EXPECT_TRUE(chosen->state().selected);
    EXPECT_TRUE(chosen->state().selectable);
    EXPECT_FALSE(list->child(0)->state().selectable);
    view().sidebar()->list()->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_TRUE(chosen->state().focused);
    EXPECT_FALSE(list->child(0)->state().focused);
}

TEST_F(ScreenReaderTreeTest, ChipsAreLabelsReadWhereTheyAreShown)
{
    const Recording recording = openRecording();
    show(Pane::recording(recording.id));
    const QList<Element> elements = tree();
    // The header: title, chips, Export.
    const int title = positionOf(elements, QStringLiteral("Recording title"));
    const int count = positionOf(elements, QStringLiteral("3 steps"));
    const int exportButton = positionOf(elements, QStringLiteral("Export"));
    ASSERT_GE(title, 0);
    ASSERT_GE(count, 0);
    EXPECT_EQ(elements[count].role, QAccessible::StaticText);
    EXPECT_LT(title, count);
    EXPECT_LT(count, exportButton);
    // The step: position, chips, then the caption and the note.
    const int position = positionOf(elements, QStringLiteral("Step 2 of 3"));
    const int kind = positionOf(elements, QStringLiteral("Click"));
    const int caption = positionOf(elements, QStringLiteral("Caption"));
    const int note = positionOf(elements, QStringLiteral("Note"));
    ASSERT_GE(kind, 0);
    EXPECT_EQ(elements[kind].role, QAccessible::StaticText);
    EXPECT_LT(position, kind);
    EXPECT_LT(kind, caption);
    EXPECT_LT(caption, note);
}

} // namespace
