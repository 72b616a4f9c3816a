// What a GitHub-flavoured renderer makes of an export whose captions and
// notes try to reshape the document. The document goes through cmark-gfm
// (with GitHub's extensions) and the test looks at the tree it builds.

#include "ExportFixture.h"

#include "TavelrowKit/MarkdownExporter.h"

#include <QProcess>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace tavelrow;

namespace {

// One top-level block of the rendered document.
struct Block {
    QString kind; // heading, paragraph, code_block, ...
    int level = 0; // of a heading
    QString text; // every piece of text inside, code included
    QStringList images; // destinations
    int links = 0;
};

std::optional<QByteArray> renderedTree(const QString &markdown)
{
    QProcess cmark;
    cmark.start(QStringLiteral("cmark-gfm"),
                {"-e", "autolink", "-e", "table", "-e", "strikethrough", "-e", "tasklist", "-e",
                 "tagfilter", "-t", "xml"});
    if (!cmark.waitForStarted())
        return std::nullopt;
    cmark.write(markdown.toUtf8());
    cmark.closeWriteChannel();
    if (!cmark.waitForFinished() || cmark.exitCode() != 0)
        return std::nullopt;
    return cmark.readAllStandardOutput();
}

QList<Block> blocks(const QByteArray &xml)
{
    QList<Block> out;
    QXmlStreamReader reader(xml);
    int depth = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            ++depth;
            const QString name = reader.name().toString();
            if (depth == 2) {
                out.append(Block{name, reader.attributes().value("level").toInt(), {}, {}, 0});
            } else if (depth > 2 && !out.isEmpty()) {
                if (name == QStringLiteral("image"))
                    out.last().images << reader.attributes().value("destination").toString();
                if (name == QStringLiteral("link"))
                    ++out.last().links;
                if (name == QStringLiteral("softbreak"))
                    out.last().text += QLatin1Char('\n');
            }
            // Raw HTML is no text the reader sees.
            const bool text = name == QStringLiteral("text") || name == QStringLiteral("code")
                || name == QStringLiteral("code_block");
            if (depth >= 2 && text) {
                out.last().text += reader.readElementText(); // also reads its end
                --depth;
            }
        } else if (reader.isEndElement()) {
            --depth;
        }
    }
    return out;
}

struct StepSection {
    QString heading;
    QList<Block> body;
};

// The blocks after the title, cut at each level-2 heading.
QList<StepSection> sections(const QList<Block> &all)
{
    QList<StepSection> out;
    for (const Block &block : all) {
        if (block.kind == QStringLiteral("heading") && block.level == 2)
            out.append({block.text, {}});
        else if (!out.isEmpty())
            out.last().body.append(block);
    }
    return out;
}

} // namespace

TEST(MarkdownStructure, UserTextStaysInsideItsOwnStep)
{
    using exportfixture::step;
    // A title is one line too: a fence after a line break would swallow every
    // step.
    Recording recording(QUuid::createUuid(), QStringLiteral("Hostile\n```\ntext"), Date{0});
    const QString picture = QStringLiteral("p.png");
    recording.steps = {
        // A caption whose line breaks would end the heading, make a heading
        // of its own and cut the picture off.
        step(StepKind::click, QStringLiteral("Click\n\nOK\r\n===\n"), QString(), picture),
        // Underlines in a note.
        step(StepKind::click, QStringLiteral("Save"),
             QStringLiteral("Intro line\n===\nand\r\n---\nthen - a rule:\n\n---\n\nend"), picture),
        // A fence left open, with what looks like an underline inside it.
        step(StepKind::click, QStringLiteral("Open"),
             QStringLiteral("See:\n\n```js\nlet a = 1;\nx\n===\n"), picture),
        step(StepKind::typing, QStringLiteral("Type"), QStringLiteral("~~~~\nstill ~~~ code\n~~~")),
        // Bare addresses, one in code, and emphasis that must survive.
        step(StepKind::click, QStringLiteral("Mail"),
             QStringLiteral(
                 "Write to help@example.com, see https://example.com/docs, www.example.org "
                 "or FTP://files.example.net/x\nand `https://in.code/x` **now**"),
             picture),
        // A fence that the note closes itself is left as it is.
        step(StepKind::click, QStringLiteral("Last"), QStringLiteral("````\ncode\n````\nafter"),
             picture),
    };
    QHash<QUuid, QString> paths;
    for (qsizetype i = 0; i < recording.steps.size(); ++i) {
        if (recording.steps[i].kind != StepKind::typing)
            paths.insert(recording.steps[i].id, QStringLiteral("images/step-0%1.png").arg(i + 1));
    }
    const QString md = MarkdownExporter::markdown(recording, paths);

    const auto xml = renderedTree(md);
    ASSERT_TRUE(xml) << "cmark-gfm is needed (scripts/install-deps installs it)";
    const QList<Block> all = blocks(*xml);
    SCOPED_TRACE(md.toStdString());

    ASSERT_FALSE(all.isEmpty());
    EXPECT_EQ(all.first().kind, QStringLiteral("heading"));
    int titles = 0, links = 0;
    for (const Block &block : all) {
        titles += block.kind == QStringLiteral("heading") && block.level == 1;
        links += block.links;
    }
    EXPECT_EQ(titles, 1) << "a level-1 heading beside the title";
    EXPECT_EQ(links, 0) << "a note or caption became a link";

    const QList<StepSection> steps = sections(all);
    ASSERT_EQ(steps.size(), recording.steps.size());
    for (qsizetype i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_TRUE(steps[i].heading.startsWith(QString::number(i + 1) + QStringLiteral(". ")))
            << steps[i].heading.toStdString();
        QStringList images;
        for (const Block &block : steps[i].body)
            images += block.images;
        const auto path = paths.constFind(recording.steps[i].id);
        EXPECT_EQ(images, path == paths.constEnd() ? QStringList{} : QStringList{*path});
    }

    const auto bodyText = [&](int n, const QString &kind) {
        QString text;
        for (const Block &block : steps[n - 1].body) {
            if (block.kind == kind)
                text += block.text + QLatin1Char('|');
        }
        return text;
    };
    EXPECT_EQ(steps[0].heading, QStringLiteral("1. Click  OK ==="));
    EXPECT_EQ(bodyText(2, "paragraph"),
              QStringLiteral("Intro line\n===\nand\n---\nthen - a rule:|end|Step 2: Save|"));
    EXPECT_EQ(bodyText(2, "thematic_break"), QStringLiteral("|"))
        << "a rule after a blank line stays";
    EXPECT_EQ(bodyText(3, "code_block"), QStringLiteral("let a = 1;\nx\n===\n|"));
    EXPECT_EQ(bodyText(4, "code_block"), QStringLiteral("still ~~~ code\n~~~\n|"));
    EXPECT_EQ(
        bodyText(5, "paragraph"),
        QStringLiteral("Write to help@example.com, see https://example.com/docs, www.example.org "
                       "or FTP://files.example.net/x\nand https://in.code/x now|Step 5: Mail|"));
    EXPECT_EQ(bodyText(6, "code_block"), QStringLiteral("code\n|"));
    EXPECT_EQ(bodyText(6, "paragraph"), QStringLiteral("after|Step 6: Last|"));

    // Emphasis and code in a note are still Markdown.
    EXPECT_TRUE(xml->contains("<strong>")) << xml->toStdString();
    EXPECT_TRUE(xml->contains("<code xml:space=\"preserve\">https://in.code/x</code>"))
        << xml->toStdString();
}

TEST(MarkdownStructure, AddressesInTheTitleAndCaptionsStayPlainText)
{
    using exportfixture::step;
    const QString title =
        QStringLiteral("Visit \"https://example.com/a\" or mail help@example.com");
    const QStringList captions = {
        QStringLiteral("Click \"https://example.com/docs\""),
        QStringLiteral("Open www.example.org now"),
        QStringLiteral("Mail to sales@example.com"),
        QStringLiteral("Link ftp://files.example.net/x"),
        // Backticks in a caption are plain text, so no code span hides the
        // address from the rule.
        QStringLiteral("Type `www.example.net` and `me@example.net`"),
    };
    Recording recording(QUuid::createUuid(), title, Date{0});
    for (const QString &caption : captions)
        recording.steps.append(step(StepKind::click, caption, QString(), QString()));
    const QString md = MarkdownExporter::markdown(recording, {});

    const auto xml = renderedTree(md);
    ASSERT_TRUE(xml) << "cmark-gfm is needed (scripts/install-deps installs it)";
    SCOPED_TRACE(md.toStdString());
    QStringList headings;
    for (const Block &block : blocks(*xml)) {
        if (block.kind != QStringLiteral("heading"))
            continue;
        headings << block.text;
        EXPECT_EQ(block.links, 0) << "a link in: " << block.text.toStdString();
    }
    QStringList expected{title};
    for (qsizetype i = 0; i < captions.size(); ++i)
        expected << QString::number(i + 1) + QStringLiteral(". ") + captions[i];
    EXPECT_EQ(headings, expected);
}
