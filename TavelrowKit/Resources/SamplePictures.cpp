// Draws the pictures of the sample recording at build time, so the library
// carries no picture files of unknown origin. Each picture shows a window of
// "Plotbook", a pretend charting program; the click points and boxes in
// Samples/samples.json are fractions of these 1200 x 750 layouts, so a change
// of a position here needs the same change there.
//
// Usage: TavelrowSamplePictures <output folder>

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <functional>

namespace {

constexpr int W = 1200;
constexpr int H = 750;

const QColor ink(40, 44, 52);
const QColor faint(120, 126, 136);
const QColor line(208, 212, 218);
const QColor panel(246, 247, 249);
const QColor accent(52, 120, 246);

QFont font(int pixels, bool bold = false)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

void text(QPainter &p, const QRect &r, const QString &s, int px = 14, QColor colour = ink,
          Qt::Alignment align = Qt::AlignVCenter | Qt::AlignLeft, bool bold = false)
{
    p.setFont(font(px, bold));
    p.setPen(colour);
    p.drawText(r, int(align), s);
}

void window(QPainter &p, const QRect &r, const QString &title)
{
    p.setPen(QPen(line, 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(r.adjusted(0, 0, -1, -1), 8, 8);
    // The title bar: the window's rounded top, cut off where the bar ends.
    QPainterPath top;
    top.addRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    p.save();
    p.setClipRect(QRect(r.x(), r.y(), r.width(), 36));
    p.fillPath(top, QColor(232, 234, 238));
    p.restore();
    p.setPen(line);
    p.drawLine(r.left(), r.top() + 36, r.right(), r.top() + 36);
    text(p, QRect(r.x(), r.y(), r.width(), 36), title, 14, ink, Qt::AlignCenter, true);
    // Close, maximise and minimise at the right, as many Linux desktops draw them.
    for (int i = 0; i < 3; ++i) {
        p.setPen(Qt::NoPen);
        p.setBrush(i == 0 ? QColor(224, 96, 84) : QColor(190, 194, 200));
        p.drawEllipse(QPoint(r.right() - 22 - i * 24, r.top() + 18), 7, 7);
    }
}

void button(QPainter &p, const QRect &r, const QString &label, bool primary = false)
{
    p.setPen(QPen(primary ? accent.darker(115) : line, 1));
    p.setBrush(primary ? accent : QColor(250, 250, 251));
    p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    text(p, r, label, 14, primary ? Qt::white : ink, Qt::AlignCenter);
}

void field(QPainter &p, const QRect &r, const QString &value, bool focused = false)
{
    if (focused) {
        p.setPen(QPen(QColor(accent.red(), accent.green(), accent.blue(), 90), 4));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(r).adjusted(-1, -1, 1, 1), 6, 6);
    }
    p.setPen(QPen(focused ? accent : line, 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    text(p, r.adjusted(10, 0, -10, 0), value);
    if (focused) {
        const int x = r.left() + 12 + QFontMetrics(font(14)).horizontalAdvance(value);
        p.setPen(QPen(ink, 1.5));
        p.drawLine(x, r.top() + 7, x, r.bottom() - 7);
    }
}

void popup(QPainter &p, const QRect &r, const QString &value)
{
    button(p, r, QString());
    text(p, r.adjusted(12, 0, -30, 0), value);
    text(p, r.adjusted(0, 0, -10, 0), QStringLiteral("▾"), 14, faint, Qt::AlignVCenter | Qt::AlignRight);
}

void checkbox(QPainter &p, QPoint at, const QString &label, bool checked)
{
    const QRect box(at.x() - 9, at.y() - 9, 18, 18);
    p.setPen(QPen(checked ? accent.darker(115) : faint, 1));
    p.setBrush(checked ? accent : Qt::white);
    p.drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    if (checked) {
        p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(at.x() - 5, at.y()), QPointF(at.x() - 1, at.y() + 4),
                                  QPointF(at.x() + 5, at.y() - 4)}));
    }
    text(p, QRect(at.x() + 18, at.y() - 12, 400, 24), label);
}

// The main window: toolbar, notebooks on the left, a chart and its data.
void mainWindow(QPainter &p, const QString &title = QStringLiteral("Plotbook — Quarterly Report"))
{
    window(p, QRect(0, 0, W, H), title);
    p.fillRect(QRect(1, 37, W - 2, 50), panel);
    p.setPen(line);
    p.drawLine(0, 86, W, 86);
    button(p, QRect(16, 46, 110, 30), QStringLiteral("New Plot"));  // centre (71, 61)
    button(p, QRect(136, 46, 90, 30), QStringLiteral("Import"));
    button(p, QRect(236, 46, 90, 30), QStringLiteral("Share"));
    field(p, QRect(900, 46, 280, 30), QString());
    text(p, QRect(912, 46, 260, 30), QStringLiteral("Search plots"), 14, faint);

    p.fillRect(QRect(1, 87, 239, H - 88), panel);
    p.drawLine(240, 87, 240, H);
    text(p, QRect(16, 94, 200, 20), QStringLiteral("NOTEBOOKS"), 11, faint, Qt::AlignVCenter | Qt::AlignLeft, true);
    const QStringList books{QStringLiteral("Quarterly Report"), QStringLiteral("Experiments"),
                            QStringLiteral("Personal budget"), QStringLiteral("Travel")};
    for (int i = 0; i < books.size(); ++i) {
        const QRect row(8, 116 + i * 32, 224, 32);
        if (i == 0) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(accent.red(), accent.green(), accent.blue(), 40));
            p.drawRoundedRect(row, 6, 6);
        }
        text(p, row.adjusted(12, 0, 0, 0), books[i]);
    }

    text(p, QRect(270, 100, 600, 30), QStringLiteral("Sales by region"), 18, ink, Qt::AlignVCenter | Qt::AlignLeft, true);
    const QRect chart(270, 140, 600, 340); // centre (570, 310)
    p.setPen(line);
    p.setBrush(Qt::NoBrush);
    p.drawRect(chart);
    for (int g = 1; g < 5; ++g)
        p.drawLine(chart.left(), chart.top() + g * 68, chart.right(), chart.top() + g * 68);
    const int values[] = {220, 160, 290, 120, 250, 190};
    const QColor bars[] = {accent, QColor(86, 180, 120), QColor(240, 160, 60)};
    for (int i = 0; i < 6; ++i)
        p.fillRect(QRect(chart.left() + 30 + i * 95, chart.bottom() - values[i], 60, values[i]), bars[i % 3]);
    const QStringList regions{"North", "South", "East", "West", "Centre", "Islands"};
    for (int i = 0; i < 6; ++i)
        text(p, QRect(chart.left() + 20 + i * 95, chart.bottom() + 6, 80, 20), regions[i], 12, faint, Qt::AlignCenter);

    const QRect data(900, 140, 280, 340);
    p.setPen(line);
    p.drawRect(data);
    for (int i = 0; i < 6; ++i) {
        text(p, QRect(data.left() + 12, data.top() + 10 + i * 36, 140, 28), regions[i]);
        text(p, QRect(data.left() + 140, data.top() + 10 + i * 36, 120, 28), QString::number(values[i] * 37),
             14, ink, Qt::AlignVCenter | Qt::AlignRight);
    }
    text(p, QRect(270, H - 40, 600, 24), QStringLiteral("4 plots · saved"), 12, faint);
}

void dim(QPainter &p)
{
    p.fillRect(QRect(0, 0, W, H), QColor(20, 24, 32, 90));
}

void drawPlotbook(QPainter &p)
{
    mainWindow(p);
}

// The "New Plot" sheet over the main window, name being typed.
void drawEntry(QPainter &p)
{
    mainWindow(p);
    dim(p);
    const QRect sheet(300, 120, 600, 360);
    window(p, sheet, QStringLiteral("New Plot"));
    text(p, QRect(330, 180, 110, 32), QStringLiteral("Plot name:"), 14, ink, Qt::AlignVCenter | Qt::AlignRight);
    field(p, QRect(450, 180, 420, 32), QStringLiteral("Regional sales"), true); // centre (660, 196)
    text(p, QRect(330, 232, 110, 30), QStringLiteral("Chart type:"), 14, ink, Qt::AlignVCenter | Qt::AlignRight);
    popup(p, QRect(450, 232, 200, 30), QStringLiteral("Bar"));
    text(p, QRect(330, 280, 110, 30), QStringLiteral("Notebook:"), 14, ink, Qt::AlignVCenter | Qt::AlignRight);
    popup(p, QRect(450, 280, 260, 30), QStringLiteral("Quarterly Report"));
    button(p, QRect(640, 420, 110, 32), QStringLiteral("Cancel"));
    button(p, QRect(760, 420, 110, 32), QStringLiteral("Create"), true); // centre (815, 436)
}

// File > Export > PDF, open over the main window's menu bar.
void drawMenu(QPainter &p)
{
    mainWindow(p, QStringLiteral("Plotbook — Regional sales"));
    // The window's menu bar replaces the toolbar row for this picture.
    p.fillRect(QRect(1, 37, W - 2, 49), panel);
    p.fillRect(QRect(1, 37, W - 2, 26), Qt::white);
    p.setPen(line);
    p.drawLine(1, 63, W - 2, 63);
    const QStringList menus{"File", "Edit", "View", "Plot", "Help"};
    int x = 8;
    for (const QString &m : menus) {
        const int w = QFontMetrics(font(14)).horizontalAdvance(m) + 20;
        if (m == QLatin1String("File"))
            p.fillRect(QRect(x, 37, w, 26), QColor(accent.red(), accent.green(), accent.blue(), 40));
        text(p, QRect(x, 37, w, 26), m, 14, ink, Qt::AlignCenter);
        x += w;
    }

    const auto menu = [&](const QRect &r, const QStringList &items, int highlighted) {
        p.setPen(QPen(line, 1));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        for (int i = 0; i < items.size(); ++i) {
            const QRect row(r.left() + 4, r.top() + 4 + i * 28, r.width() - 8, 28);
            if (items[i].isEmpty()) {
                p.setPen(line);
                p.drawLine(row.left() + 8, row.center().y(), row.right() - 8, row.center().y());
                continue;
            }
            const bool on = i == highlighted;
            if (on) {
                p.setPen(Qt::NoPen);
                p.setBrush(accent);
                p.drawRoundedRect(row, 4, 4);
            }
            const QStringList parts = items[i].split(QLatin1Char('\t'));
            text(p, row.adjusted(12, 0, -12, 0), parts[0], 14, on ? Qt::white : ink);
            if (parts.size() > 1)
                text(p, row.adjusted(12, 0, -12, 0), parts[1], 13, on ? Qt::white : faint,
                     Qt::AlignVCenter | Qt::AlignRight);
        }
    };
    // Rows: New Plot 66..94, Open 94..122, separator, Export 150..178, ...
    menu(QRect(8, 62, 224, 4 + 6 * 28 + 4),
         {"New Plot\tCtrl+N", "Open…\tCtrl+O", "", "Export\t▸", "Print…\tCtrl+P", "Close\tCtrl+W"}, 3);
    // The submenu's first row lines up with Export: PDF spans 150..178, x 236..436.
    menu(QRect(232, 146, 208, 4 + 3 * 28 + 4), {"PDF", "PNG image", "CSV data"}, 0); // PDF centre (300, 164)
}

// The export dialog; the folder path is what the sample hides with a box.
void drawSave(QPainter &p)
{
    mainWindow(p, QStringLiteral("Plotbook — Regional sales"));
    dim(p);
    const QRect dialog(200, 100, 800, 480);
    window(p, dialog, QStringLiteral("Export as PDF"));
    text(p, QRect(220, 160, 100, 30), QStringLiteral("Name:"), 14, ink, Qt::AlignVCenter | Qt::AlignRight);
    field(p, QRect(330, 160, 500, 30), QStringLiteral("Regional sales.pdf"));
    text(p, QRect(220, 210, 100, 30), QStringLiteral("Folder:"), 14, ink, Qt::AlignVCenter | Qt::AlignRight);
    popup(p, QRect(330, 210, 500, 30), QStringLiteral("/home/alex.morgan/Documents/Finance/2026")); // the hidden part
    const QRect list(230, 260, 740, 240);
    p.setPen(line);
    p.setBrush(panel);
    p.drawRect(list);
    const QStringList files{"Budget 2026.pdf", "Q1 summary.pdf", "Q2 summary.pdf", "Suppliers.pdf",
                            "Tax notes.pdf"};
    for (int i = 0; i < files.size(); ++i) {
        text(p, QRect(list.left() + 40, list.top() + 8 + i * 30, 400, 28), files[i]);
        p.fillRect(QRect(list.left() + 14, list.top() + 14 + i * 30, 14, 16), QColor(224, 96, 84));
        text(p, QRect(list.left() + 500, list.top() + 8 + i * 30, 220, 28), QStringLiteral("%1 KB").arg(120 + i * 43),
             13, faint, Qt::AlignVCenter | Qt::AlignRight);
    }
    button(p, QRect(740, 520, 110, 32), QStringLiteral("Cancel"));
    button(p, QRect(860, 520, 110, 32), QStringLiteral("Save"), true); // centre (915, 536)
}

// The settings window; the account's address is hidden with a box.
void drawSettings(QPainter &p)
{
    p.fillRect(QRect(0, 0, W, H), QColor(58, 66, 84));
    const QRect win(150, 60, 900, 600);
    window(p, win, QStringLiteral("Plotbook Settings"));
    const QStringList tabs{"General", "Account", "Charts"};
    for (int i = 0; i < tabs.size(); ++i) {
        const QRect tab(390 + i * 140, 110, 130, 32);
        button(p, tab, QString());
        if (i == 0) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(accent.red(), accent.green(), accent.blue(), 50));
            p.drawRoundedRect(tab, 6, 6);
        }
        text(p, tab, tabs[i], 14, ink, Qt::AlignCenter);
    }
    text(p, QRect(190, 170, 200, 30), QStringLiteral("Signed in as"), 14, faint);
    text(p, QRect(300, 170, 400, 30), QStringLiteral("alex.morgan@example.com"), 14, ink); // hidden part
    p.setPen(line);
    p.drawLine(190, 212, 1010, 212);
    checkbox(p, QPoint(210, 240), QStringLiteral("Sync notebooks"), true);
    checkbox(p, QPoint(210, 280), QStringLiteral("Show grid lines"), false); // centre (210, 280)
    checkbox(p, QPoint(210, 320), QStringLiteral("Round values in tables"), true);
    text(p, QRect(190, 370, 200, 30), QStringLiteral("Line width"), 14, ink);
    p.setPen(QPen(line, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(320, 385, 700, 385);
    p.setPen(QPen(accent, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(320, 385, 460, 385);
    p.setPen(QPen(line, 1));
    p.setBrush(Qt::white);
    p.drawEllipse(QPoint(460, 385), 10, 10);
    text(p, QRect(190, 420, 200, 30), QStringLiteral("Default chart"), 14, ink);
    popup(p, QRect(320, 420, 200, 30), QStringLiteral("Bar"));
    button(p, QRect(900, 600, 130, 32), QStringLiteral("Done"), true);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }

    const std::pair<const char *, std::function<void(QPainter &)>> pictures[] = {
        {"plotbook", drawPlotbook}, {"entry", drawEntry}, {"menu", drawMenu},
        {"save", drawSave},         {"settings", drawSettings},
    };
    for (const auto &[name, draw] : pictures) {
        QImage image(W, H, QImage::Format_RGB32);
        image.fill(QColor(58, 66, 84));
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        draw(p);
        p.end();
        const QString path = out.filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
        if (!image.save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
