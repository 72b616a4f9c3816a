// Reading a popup from whatever an application answers: answers of other
// types, of any size, or none.
#include "TavelrowKit/ElementReader.h"
#include "platform/atspi/BusAnswer.h"
#include "platform/atspi/ElementBusRead.h"
#include "platform/atspi/PopupReader.h"
#include "platform/portable/SnapshotNode.h"
#include "platform/portable/SteadyClock.h"
#include "support/FakeMenuApplication.h"
#include "support/LiveSession.h"

#include <atspi/atspi-constants.h>

#include <QDBusServer>
#include <QDir>
#include <QJsonDocument>
#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

#include <algorithm>

namespace tavelrow {

void PrintTo(const ElementInfo &info, std::ostream *out)
{
    *out << QJsonDocument(info.toJson()).toJson(QJsonDocument::Compact).toStdString();
}

namespace {

using live::FakeMenuApplication;
using Answer = FakeMenuApplication::Answer;

// The fake application on a peer connection of the test's own, served on
// this thread: what reads it runs apart.
class PeerApplication {
public:
    PeerApplication()
        : m_server(QStringLiteral("unix:tmpdir=") + QDir::tempPath())
        , m_name(QStringLiteral("peer-application-%1").arg(++s_count))
    {
        QObject::connect(&m_server, &QDBusServer::newConnection, &m_server,
                         [this](const QDBusConnection &c) {
                             m_served = c;
                             app.serveOn(c);
                         });
        const QString address = m_server.address();
        const QString name = m_name;
        m_connection = apart([=] { return QDBusConnection::connectToPeer(address, name); });
    }
    ~PeerApplication() { QDBusConnection::disconnectFromPeer(m_name); }

    bool ready() const
    {
        return m_connection && m_connection->isConnected()
            && live::waitUntil([&] { return m_served.isConnected(); }, 10000);
    }

    // Runs `work` on a thread of its own while this one answers for the
    // application.
    template <typename Work>
    static std::optional<std::invoke_result_t<Work>> apart(Work work)
    {
        auto done = QtConcurrent::run(work);
        if (!live::waitUntil([&] { return done.isFinished(); }, 30000))
            return std::nullopt;
        return done.result();
    }

    const QDBusConnection &connection() const { return *m_connection; }

    FakeMenuApplication app;

private:
    static inline int s_count = 0;
    QDBusServer m_server;
    QString m_name;
    QDBusConnection m_served{QString()};
    std::optional<QDBusConnection> m_connection;
};

struct Read {
    std::optional<ElementSnapshot> snapshot;
    ElementBusRead::Outcome outcome;
};

std::optional<Read> readMenu(PeerApplication &peer)
{
    const QDBusConnection connection = peer.connection();
    return PeerApplication::apart([connection] {
        Read r;
        r.snapshot = ElementBusRead::readPopup(
            connection, QByteArray(), "/menu", [] { return false; }, &r.outcome);
        return r;
    });
}

std::vector<const SnapshotElement *> entriesOf(const ElementSnapshot &s)
{
    std::vector<const SnapshotElement *> entries;
    for (const SnapshotElement &e : s.elements) {
        if (e.depth == 1)
            entries.push_back(&e);
    }
    return entries;
}

// `value` for the menu, the usual answer for everything else.
Answer forTheMenu(const QVariant &value, const QVariant &usual)
{
    return [=](const QDBusMessage &call) {
        return std::optional(
            QList<QVariant>{call.path() == QLatin1String("/menu") ? value : usual});
    };
}

TEST(ElementBusRead, TakesEveryAnswerForWhatItIsAndNoMoreOfIt)
{
    QStringList many;
    for (int i = 0; i < 200000; ++i)
        many << QStringLiteral("/entry%1").arg(i);
    QList<uint> manyWords(1000000, 0);
    manyWords[0] = 1u << ATSPI_STATE_SHOWING;
    const QString longName(1000000, QLatin1Char('x'));

    using Check = std::function<void(const Read &)>;
    const Check threeEntries = [](const Read &r) {
        ASSERT_TRUE(r.snapshot.has_value());
        const auto entries = entriesOf(*r.snapshot);
        ASSERT_EQ(entries.size(), 3u);
        EXPECT_EQ(entries[1]->title, QStringLiteral("Entry 1"));
        EXPECT_EQ(entries[1]->extents, (ScreenRect{10, 30, 100, 20}));
    };
    const Check none = [](const Read &r) { EXPECT_FALSE(r.snapshot.has_value()); };
    const struct {
        const char *what;
        QString asked;
        Answer answer;
        Check check;
    } cases[] = {
        {"every answer as it should be", QString(), nullptr,
         [&](const Read &r) {
             threeEntries(r);
             ASSERT_TRUE(r.snapshot);
             const auto &elements = r.snapshot->elements;
             const auto app = std::find_if(elements.begin(), elements.end(),
                                           [](const SnapshotElement &e) { return e.depth == -1; });
             ASSERT_NE(app, elements.end());
             EXPECT_EQ(app->title, QStringLiteral("Fake"));
         }},
        {"the children as numbers", "GetChildren",
         FakeMenuApplication::with({QVariant::fromValue(QList<int>{1, 2, 3})}), none},
        {"the children as one element", "GetChildren",
         FakeMenuApplication::with({FakeMenuApplication::reference({}, "/entry0")}), none},
        {"two hundred thousand children", "GetChildren",
         forTheMenu(FakeMenuApplication::references(many), FakeMenuApplication::references({})),
         [](const Read &r) {
             ASSERT_TRUE(r.snapshot.has_value());
             EXPECT_EQ(int(entriesOf(*r.snapshot).size()), ElementBusRead::maxChildren);
         }},
        {"no answer for the children", "GetChildren", FakeMenuApplication::silence(),
         [](const Read &r) {
             EXPECT_FALSE(r.snapshot.has_value());
             EXPECT_TRUE(r.outcome.unanswered);
         }},
        {"the place as one number", "GetExtents",
         FakeMenuApplication::with({FakeMenuApplication::oneNumber(5)}),
         [](const Read &r) {
             ASSERT_TRUE(r.snapshot.has_value());
             EXPECT_EQ(entriesOf(*r.snapshot).size(), 3u);
             for (const SnapshotElement &e : r.snapshot->elements)
                 EXPECT_FALSE(e.extents.has_value());
         }},
        {"the place as a list", "GetExtents",
         FakeMenuApplication::with({QVariant::fromValue(QList<int>{10, 10, 100, 20})}),
         [](const Read &r) {
             ASSERT_TRUE(r.snapshot.has_value());
             EXPECT_FALSE(entriesOf(*r.snapshot)[0]->extents.has_value());
         }},
        {"the parent as a number", "Parent",
         FakeMenuApplication::with(
             {FakeMenuApplication::property(FakeMenuApplication::oneNumber(1))}),
         [](const Read &r) {
             ASSERT_TRUE(r.snapshot.has_value());
             EXPECT_EQ(r.snapshot->elements.front().parent, -1); // no ancestors
         }},
        {"the parent outside a variant", "Parent",
         FakeMenuApplication::with({FakeMenuApplication::reference({}, "/app")}),
         [](const Read &r) {
             ASSERT_TRUE(r.snapshot.has_value());
             EXPECT_EQ(r.snapshot->elements.front().parent, -1);
         }},
        {"the state as a structure", "GetState",
         FakeMenuApplication::with({FakeMenuApplication::oneNumber(1)}), none},
        {"the state as signed numbers", "GetState",
         FakeMenuApplication::with({QVariant::fromValue(QList<int>{1 << ATSPI_STATE_SHOWING, 0})}),
         none},
        {"a state set of a million words", "GetState",
         FakeMenuApplication::with({QVariant::fromValue(manyWords)}), threeEntries},
        {"the role as text", "GetRole", FakeMenuApplication::with({QStringLiteral("menu")}), none},
        {"the role and something more", "GetRole",
         FakeMenuApplication::with({uint(ATSPI_ROLE_MENU), QStringLiteral("more")}), none},
        {"the name as a number", "Name",
         FakeMenuApplication::with({FakeMenuApplication::property(7)}),
         [](const Read &r) {
             ASSERT_TRUE(r.snapshot.has_value());
             for (const SnapshotElement &e : r.snapshot->elements)
                 EXPECT_FALSE(e.title.has_value());
         }},
        {"a name of a million characters", "Name",
         FakeMenuApplication::with({FakeMenuApplication::property(longName)}),
         [](const Read &r) {
             ASSERT_TRUE(r.snapshot.has_value());
             ASSERT_TRUE(entriesOf(*r.snapshot)[0]->title.has_value());
             EXPECT_EQ(entriesOf(*r.snapshot)[0]->title->size(), BusAnswer::maxTextLength);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        PeerApplication peer;
        ASSERT_TRUE(peer.ready());
        if (c.answer)
            peer.app.answer(c.asked, c.answer);
        const std::optional<Read> read = readMenu(peer);
        ASSERT_TRUE(read.has_value()) << "the read did not end";
        if (!c.asked.isEmpty()) {
            EXPECT_GT(peer.app.asked(c.asked), 0);
        }
        c.check(*read);
    }
}

// A control read over the bus names itself as its live element does: by its
// label's text where the label has no name, by the label it is labelled by,
// by its placeholder; a field's own text is never asked for.
std::optional<std::optional<ElementInfo>> readControl(PeerApplication &peer, const QByteArray &path,
                                                      ElementBusRead::Outcome *outcome = nullptr)
{
    const QDBusConnection connection = peer.connection();
    return PeerApplication::apart([connection, path, outcome]() -> std::optional<ElementInfo> {
        ElementBusRead::Outcome o;
        std::optional<ElementSnapshot> s = ElementBusRead::readElement(
            connection, QByteArray(), path, 2, [] { return false; }, &o);
        if (outcome)
            *outcome = o;
        if (!s)
            return std::nullopt;
        const auto shared = std::make_shared<const ElementSnapshot>(std::move(*s));
        return ElementReader::read(SnapshotNode(shared, shared->root));
    });
}

TEST(ElementBusRead, NamesAControlAsItsLiveElementDoes)
{
    const auto info = [](const char *role, const char *subrole, const char *name) {
        ElementInfo i;
        i.role = QString::fromLatin1(role);
        if (subrole)
            i.subrole = QString::fromLatin1(subrole);
        i.name = QString::fromLatin1(name);
        i.roleDescription = i.role == QLatin1String("AXStaticText") ? QStringLiteral("label")
                                                                    : QStringLiteral("text");
        return i;
    };
    const struct {
        const char *what;
        QByteArray path;
        ElementInfo read;
    } cases[] = {
        {"a label with text but no name", "/label", info("AXStaticText", nullptr, "Name")},
        {"a field labelled by a label", "/field", info("AXTextField", nullptr, "Name")},
        {"a search field named by its placeholder", "/search",
         info("AXTextField", "AXSearchField", "Search files")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        PeerApplication peer;
        ASSERT_TRUE(peer.ready());
        const std::optional<std::optional<ElementInfo>> read = readControl(peer, c.path);
        ASSERT_TRUE(read.has_value()) << "the read did not end";
        ASSERT_TRUE(read->has_value());
        EXPECT_EQ(**read, c.read);
        for (const char *field : {"/field", "/search"})
            EXPECT_EQ(peer.app.asked(QStringLiteral("GetText"), QString::fromLatin1(field)), 0);
    }
}

// What names a control from elsewhere is taken only when of the type asked
// for, and a label's text only as far as a live element reads it.
TEST(ElementBusRead, TakesTheNamesFromElsewhereForWhatTheyAre)
{
    std::vector<int> textEnds;
    QMutex textEndsLock;
    const struct {
        const char *what;
        QByteArray path;
        QString asked;
        Answer answer;
        std::optional<QString> name;
    } cases[] = {
        {"the relations as elements", "/field", "GetRelationSet",
         FakeMenuApplication::with({FakeMenuApplication::references({"/label"})}), std::nullopt},
        {"the relations of another type", "/field", "GetRelationSet",
         FakeMenuApplication::with(
             {FakeMenuApplication::relations(ATSPI_RELATION_LABEL_FOR, {"/label"})}),
         std::nullopt},
        {"the attributes as a list", "/search", "GetAttributes",
         FakeMenuApplication::with({QStringList{"placeholder-text", "Search files"}}),
         std::nullopt},
        {"the attributes in a variant", "/search", "GetAttributes",
         FakeMenuApplication::with({FakeMenuApplication::property(
             FakeMenuApplication::attributes({{"placeholder-text", "Search files"}}))}),
         std::nullopt},
        {"the text as a number", "/label", "GetText", FakeMenuApplication::with({7}), std::nullopt},
        {"no answer for the text", "/label", "GetText", FakeMenuApplication::silence(),
         std::nullopt},
        {"a count as text", "/label", "CharacterCount",
         FakeMenuApplication::with({FakeMenuApplication::property(QStringLiteral("5"))}),
         std::nullopt},
        {"a count of two thousand million", "/label", "CharacterCount",
         FakeMenuApplication::with({FakeMenuApplication::property(2000000000)}),
         QStringLiteral("Name")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        PeerApplication peer;
        ASSERT_TRUE(peer.ready());
        peer.app.answer(c.asked, c.answer);
        // How much of the label's text is asked for.
        if (c.asked != QLatin1String("GetText")) {
            peer.app.answer("GetText", [&](const QDBusMessage &call) {
                const QList<QVariant> range = call.arguments();
                const QMutexLocker locker(&textEndsLock);
                textEnds.push_back(range.size() == 2 ? range[1].toInt() : -1);
                return std::optional(QList<QVariant>{QStringLiteral("Name:")});
            });
        }
        const std::optional<std::optional<ElementInfo>> read = readControl(peer, c.path);
        ASSERT_TRUE(read.has_value()) << "the read did not end";
        ASSERT_TRUE(read->has_value());
        EXPECT_GT(peer.app.asked(c.asked, QString::fromUtf8(c.path)), 0);
        EXPECT_EQ((*read)->name, c.name);
    }
    const QMutexLocker locker(&textEndsLock);
    for (const int end : textEnds)
        EXPECT_TRUE(end > 0 && end <= 512) << end;
}

// Whether an entry still shows is asked of its application while a press is
// read: an answer of another type tells nothing.
TEST(ElementBusRead, AsksWhetherAnEntryShowsOnlyOfAStateSet)
{
    const struct {
        const char *what;
        Answer answer;
        std::optional<bool> shows;
    } cases[] = {
        {"a state set", nullptr, true},
        {"a state set without showing",
         FakeMenuApplication::with({QVariant::fromValue(QList<uint>{0, 0})}), false},
        {"a structure", FakeMenuApplication::with({FakeMenuApplication::oneNumber(1)}),
         std::nullopt},
        {"signed numbers",
         FakeMenuApplication::with({QVariant::fromValue(QList<int>{1 << ATSPI_STATE_SHOWING})}),
         std::nullopt},
        {"text", FakeMenuApplication::with({QStringLiteral("showing")}), std::nullopt},
        {"no answer", FakeMenuApplication::silence(), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        PeerApplication peer;
        ASSERT_TRUE(peer.ready());
        if (c.answer)
            peer.app.answer(QStringLiteral("GetState"), c.answer);
        const std::shared_ptr<PopupReader> reader = PopupReader::start();
        reader->shown(peer.connection(), QByteArray(), "/menu", SteadyClock::nowNs());
        const std::optional<std::optional<bool>> shows = PeerApplication::apart(
            [reader] { return reader->showsNow(QByteArray(), "/entry0", 1000); });
        reader->stop();
        ASSERT_TRUE(shows.has_value());
        EXPECT_EQ(*shows, c.shows);
    }
}

} // namespace
} // namespace tavelrow
