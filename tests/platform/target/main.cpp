// A small Qt Widgets program that the live tests click into and read.
//
//   tavelrow-test-target [--window-title TEXT] [--at X,Y] [--color #RRGGBB]
//                        [--opacity FRACTION] [--size W,H]
//
// Once its window is on screen it prints one JSON line on stdout:
//   {"event":"shown","pid":N,"title":"...","window":[x,y,w,h],
//    "widgets":{"button":[x,y,w,h],...}}
// with every rectangle in screen coordinates. Each open popup menu prints
//   {"event":"menu","title":"File","rect":[...],"items":{"Open":[...],...}}
// Clicking the button prints {"event":"clicked","widget":"button"}; the
// checkbox prints {"event":"toggled","widget":"checkbox","checked":bool}.
// Commands, one per line on stdin:
//   geometry        print the "shown" line again, as event "geometry"
//   move X Y        move the window; prints event "moved" when it got there
//   focus NAME      give the keyboard focus to a widget named as in "widgets"
//   quit            exit
#include "TargetWindow.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char **argv)
{
    // The accessibility bridge must answer even when no assistive technology
    // asked for it.
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    // (--window-title, because QApplication itself takes -title.)
    QApplication app(argc, argv);

    QCommandLineParser parser;
    QCommandLineOption title("window-title", "Window title.", "text", "Tavelrow Test Target");
    QCommandLineOption at("at", "Top-left corner of the window.", "x,y", "100,80");
    QCommandLineOption color("color", "Colour of the swatch.", "colour", "#c82aa0");
    QCommandLineOption opacity("opacity", "Window opacity, 0 to 1.", "fraction", "1");
    QCommandLineOption size("size", "Size of the window (default 640,460).", "w,h");
    parser.addOptions({title, at, color, opacity, size});
    parser.process(app);

    const QStringList corner = parser.value(at).split(',');
    const QPoint topLeft(corner.value(0).toInt(), corner.value(1).toInt());

    TargetWindow window(parser.value(title), QColor(parser.value(color)));
    if (parser.isSet(size)) {
        const QStringList wh = parser.value(size).split(',');
        window.setFixedSize(wh.value(0).toInt(), wh.value(1).toInt());
    }
    window.move(topLeft);
    window.setWindowOpacity(parser.value(opacity).toDouble());
    window.show();
    return app.exec();
}
