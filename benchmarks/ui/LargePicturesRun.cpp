// Drives the real program over a recording of large pictures and prints what
// a user waits for. Run it under scripts/harness with a window manager and a
// tray (without one the program opens its window at once):
//
//   scripts/harness --wm --tray build/benchmarks/ui/LargePicturesRun
//       build/Tavelrow/ui/tavelrow [width height [count]]
//
// It makes a recording of `count` steps (5) whose pictures are `width` x
// `height` (the largest the program reads), each one solid colour of its
// own, in a home folder of its own; starts the program, asks for its window
// (a second launch, as a user does) and then clicks each step's thumbnail.
// Meanwhile it pings the window every 100 ms (_NET_WM_PING, which the
// window's thread answers) and prints:
// - the time until the window first answers after it was asked for, and the
//   longest the window took to answer any ping;
// - for each step, the time from its click (the first step: from asking for
//   the window) until its picture shows in full (a large area of its colour);
// - the program's peak and final resident memory.
#include "TavelrowKit/ConfigFile.h"
#include "TavelrowKit/PngEncoder.h"
#include "TavelrowKit/RecordingStore.h"
#include "TavelrowKit/TavelrowConfig.h"
#include "x11/SyntheticInput.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <vector>

using namespace tavelrow;

namespace {

const uchar colours[][3] = {
    {250, 10, 200}, {10, 250, 120}, {240, 200, 10}, {20, 40, 250}, {250, 90, 10}, {90, 10, 120},
};

QByteArray solidPng(int w, int h, const uchar *rgb)
{
    PngEncoder::RowWriter writer(w, h, false);
    const int band = 64;
    std::vector<uchar> rows(size_t(w) * 3 * band);
    for (size_t i = 0; i < rows.size(); i += 3)
        std::copy(rgb, rgb + 3, rows.begin() + qsizetype(i));
    for (int top = 0; top < h; top += band)
        writer.addRgbRows(rows.data(), qsizetype(w) * 3, std::min(band, h - top));
    return *writer.finish();
}

qint64 statusKB(qint64 pid, const char *field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(strlen(field))).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

class Display {
public:
    Display()
        : m_c(xcb_connect(nullptr, nullptr))
    {
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
        // The window answers a ping to the root window for its window manager.
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_c, m_root, XCB_CW_EVENT_MASK, &mask);
        m_protocols = atom("WM_PROTOCOLS");
        m_ping = atom("_NET_WM_PING");
        m_pid = atom("_NET_WM_PID");
        m_clients = atom("_NET_CLIENT_LIST");
        xcb_flush(m_c);
    }
    ~Display() { xcb_disconnect(m_c); }

    xcb_atom_t atom(const char *name)
    {
        auto *reply = xcb_intern_atom_reply(
            m_c, xcb_intern_atom(m_c, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t found = reply ? reply->atom : XCB_NONE;
        free(reply);
        return found;
    }

    std::vector<uint32_t> cardinals(xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
    {
        auto *reply = xcb_get_property_reply(
            m_c, xcb_get_property(m_c, 0, window, property, type, 0, 4096), nullptr);
        std::vector<uint32_t> values;
        if (reply && reply->format == 32) {
            const auto *data = static_cast<const uint32_t *>(xcb_get_property_value(reply));
            values.assign(data, data + xcb_get_property_value_length(reply) / 4);
        }
        free(reply);
        return values;
    }

    // The largest viewable managed window of the process.
    std::optional<xcb_window_t> mainWindow(qint64 pid)
    {
        std::optional<xcb_window_t> best;
        int bestArea = 0;
        for (uint32_t window : cardinals(m_root, m_clients, XCB_ATOM_WINDOW)) {
            const std::vector<uint32_t> owner = cardinals(window, m_pid, XCB_ATOM_CARDINAL);
            if (owner.empty() || owner[0] != uint32_t(pid))
                continue;
            auto *geometry =
                xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, window), nullptr);
            auto *attributes = xcb_get_window_attributes_reply(
                m_c, xcb_get_window_attributes(m_c, window), nullptr);
            if (geometry && attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE
                && geometry->width * geometry->height > bestArea) {
                bestArea = geometry->width * geometry->height;
                best = window;
            }
            free(geometry);
            free(attributes);
        }
        return best;
    }

    void ping(xcb_window_t window, uint32_t serial)
    {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = m_protocols;
        message.data.data32[0] = m_ping;
        message.data.data32[1] = serial;
        message.data.data32[2] = window;
        xcb_send_event(m_c, 0, window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char *>(&message));
        xcb_flush(m_c);
    }

    // Serials of the pings answered since the last call.
    std::vector<uint32_t> answers()
    {
        std::vector<uint32_t> serials;
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_c)) {
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto *message = reinterpret_cast<xcb_client_message_event_t *>(event);
                if (message->type == m_protocols && message->data.data32[0] == m_ping)
                    serials.push_back(message->data.data32[1]);
            }
            free(event);
        }
        return serials;
    }

    // Where the window shows this colour: the count of its pixels and one
    // of them in root coordinates.
    std::pair<qint64, QPoint> find(xcb_window_t window, const uchar *rgb)
    {
        auto *geometry = xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, window), nullptr);
        auto *place = xcb_translate_coordinates_reply(
            m_c, xcb_translate_coordinates(m_c, window, m_root, 0, 0), nullptr);
        std::pair<qint64, QPoint> result{0, {}};
        if (geometry && place) {
            auto *image = xcb_get_image_reply(
                m_c,
                xcb_get_image(m_c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, geometry->width,
                              geometry->height, ~0u),
                nullptr);
            if (image && xcb_get_image_data_length(image) >= geometry->width * geometry->height * 4) {
                const uchar *data = xcb_get_image_data(image);
                for (int y = 0; y < geometry->height; ++y) {
                    for (int x = 0; x < geometry->width; ++x) {
                        const uchar *p = data + (qsizetype(y) * geometry->width + x) * 4;
                        if (p[2] == rgb[0] && p[1] == rgb[1] && p[0] == rgb[2]) {
                            if (result.first++ == 0)
                                result.second = QPoint(place->dst_x + x + 3, place->dst_y + y + 3);
                        }
                    }
                }
            }
            free(image);
        }
        free(geometry);
        free(place);
        return result;
    }

private:
    xcb_connection_t *m_c;
    xcb_window_t m_root;
    xcb_atom_t m_protocols, m_ping, m_pid, m_clients;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: LargePicturesRun <tavelrow> [width height [count]]\n");
        return 2;
    }
    const QString program = QString::fromLocal8Bit(argv[1]);
    const int width = argc > 3 ? atoi(argv[2]) : 6000;
    const int height = argc > 3 ? atoi(argv[3]) : 5529;
    const int count = std::min(argc > 4 ? atoi(argv[4]) : 5, int(std::size(colours)));

    QTemporaryDir home;
    const QString data = home.path() + "/Tavelrow";
    QDir().mkpath(data);
    TavelrowConfig config;
    config.onboardingDone = true;
    ConfigFile::save(config, data + "/config.json");
    const RecordingStore store(data + "/Recordings");
    Recording recording(QUuid::createUuid(), QStringLiteral("Large pictures"), Date{100}, {});
    for (int i = 0; i < count; ++i) {
        Step step;
        step.id = QUuid::createUuid();
        step.kind = StepKind::click;
        step.caption = step.autoCaption = QStringLiteral("Step %1").arg(i + 1);
        step.date = Date{100.0 + i};
        step.image = store.saveImage(solidPng(width, height, colours[i]), recording.id, step.id);
        recording.steps.append(step);
    }
    store.save(recording);
    std::printf("%d pictures of %d x %d\n", count, width, height);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home.path());
    environment.insert("XDG_DATA_HOME", home.path());
    environment.insert("XDG_CONFIG_HOME", home.path() + "/.config");
    environment.insert("XDG_CACHE_HOME", home.path() + "/.cache");
    QProcess tavelrow;
    tavelrow.setProcessEnvironment(environment);
    tavelrow.setProcessChannelMode(QProcess::ForwardedChannels);
    tavelrow.start(program, {});
    if (!tavelrow.waitForStarted(10000))
        return 1;
    const qint64 pid = tavelrow.processId();
    QThread::msleep(3000); // settled in the tray
    std::printf("idle: %lld kB\n", statusKB(pid, "VmRSS:"));

    Display display;
    testing::SyntheticInput input;
    QElapsedTimer clock;
    clock.start();
    QProcess second;
    second.setProcessEnvironment(environment);
    second.start(program, {});

    std::map<uint32_t, qint64> sent;
    uint32_t serial = 0;
    qint64 lastPing = -1000, longest = 0, firstAnswer = -1, pending = 0;
    std::optional<xcb_window_t> window;
    // Pings and waits until `done` holds; false after 120 s.
    auto waitFor = [&](auto done) {
        const qint64 until = clock.elapsed() + 120000;
        while (clock.elapsed() < until) {
            if (!window)
                window = display.mainWindow(pid);
            if (window && clock.elapsed() - lastPing >= 100) {
                lastPing = clock.elapsed();
                sent[++serial] = lastPing;
                display.ping(*window, serial);
            }
            for (uint32_t answered : display.answers()) {
                const auto it = sent.find(answered);
                if (it == sent.end())
                    continue;
                if (firstAnswer < 0)
                    firstAnswer = clock.elapsed();
                longest = std::max(longest, clock.elapsed() - it->second);
                sent.erase(it);
            }
            // A ping still unanswered counts as long as it waits.
            pending = sent.empty() ? 0 : clock.elapsed() - sent.begin()->second;
            longest = std::max(longest, pending);
            if (window && done())
                return true;
            QThread::msleep(20);
        }
        return false;
    };
    const qint64 bigArea = 60000; // far more than any thumbnail
    for (int i = 0; i < count; ++i) {
        qint64 start = 0;
        if (i > 0) {
            // Its thumbnail, to click.
            QPoint at;
            if (!waitFor([&] {
                    const auto [pixels, point] = display.find(*window, colours[i]);
                    at = point;
                    return pixels > 0;
                })) {
                std::printf("step %d: no thumbnail within 120 s\n", i + 1);
                break;
            }
            start = clock.elapsed();
            input.click(at);
        }
        const bool shown = waitFor([&] { return display.find(*window, colours[i]).first > bigArea; });
        if (i == 0)
            std::printf("window first answered: %.2f s after it was asked for\n", firstAnswer / 1000.0);
        std::printf("step %d picture: %s %.2f s\n", i + 1, shown ? "shown after" : "not shown in",
                    (clock.elapsed() - start) / 1000.0);
    }
    waitFor([&] { return sent.empty(); });
    std::printf("longest wait for the window to answer: %.2f s\n", longest / 1000.0);
    std::printf("peak: %lld kB, now: %lld kB\n", statusKB(pid, "VmHWM:"), statusKB(pid, "VmRSS:"));
    tavelrow.terminate();
    tavelrow.waitForFinished(20000);
    second.waitForFinished(1000);
    return 0;
}
