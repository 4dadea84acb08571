// A theme switch re-polishes every widget and re-runs every theme binding.
// This measures one switch with 500 themed widgets alive against Qt's own
// restyle of the same widgets; and making a recoloured icon from its SVG file
// (read, colour rewritten in the text, rendered) against Qt's own way of
// colouring a one-colour icon: QIcon's SVG engine renders the file and the
// colour is painted over its alpha (CompositionMode_SourceIn), both to a
// 24 x 24 image, without caches. Five repetitions; the goals compare medians.

#include "widgets/helpers/mediahelper.h"
#include "widgets/shapes/zrectangle.h"
#include "widgets/theme/stylehelper.h"

#include "benchreport.h"

#include <QApplication>
#include <QFile>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int WidgetCount = 500;

QTemporaryDir* g_dir = nullptr;

QString iconPath()
{
    return g_dir->filePath(QStringLiteral("icon.svg"));
}

void writeIcon()
{
    QFile file(iconPath());
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write the benchmark icon");
    file.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
               "<path fill=\"#303030\" d=\"M12 2a10 10 0 1 0 0 20a10 10 0 1 0 0-20zm0 4l5 9H7z\"/></svg>");
}

// 500 widgets of the kinds the pages hold: icon buttons bound to the theme,
// framed labels, text fields and plain buttons.
std::unique_ptr<QWidget> themedWindow()
{
    auto window = std::make_unique<QWidget>();
    auto* grid = new QGridLayout(window.get());
    for (int i = 0; i < WidgetCount; ++i) {
        QWidget* widget = nullptr;
        switch (i % 4) {
        case 0: {
            auto* button = new QPushButton(QStringLiteral("Button %1").arg(i));
            StyleHelper::SetButtonIcon(button, iconPath(), QStringLiteral("#FFF"));
            widget = button;
            break;
        }
        case 1:
            widget = StyleHelper::Wrap(new QLabel(QStringLiteral("Label %1").arg(i)), QStringLiteral("--z-idle-bg"),
                                       QStringLiteral("--z-btn-border"));
            break;
        case 2:
            widget = new QLineEdit(QStringLiteral("Text %1").arg(i));
            break;
        default:
            widget = new QPushButton(QStringLiteral("Plain %1").arg(i));
            break;
        }
        grid->addWidget(widget, i / 20, i % 20);
    }
    window->show();
    QCoreApplication::processEvents();
    return window;
}

void BM_ThemeSwitch(benchmark::State& state)
{
    StyleHelper* service = StyleHelper::Instance();
    service->selectTheme(QStringLiteral("light"));
    const auto window = themedWindow();
    bool dark = false;
    for (auto _ : state) {
        dark = !dark;
        service->selectTheme(dark ? QStringLiteral("dark") : QStringLiteral("light"));
        // The polish and layout requests the switch posted, as the event loop
        // would handle them before the next paint.
        QCoreApplication::sendPostedEvents();
    }
    service->selectTheme(QStringLiteral("light"));
}
BENCHMARK(BM_ThemeSwitch)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The floor of a switch: Qt's own work for the same widgets, installing the
// already substituted sheet and the other widget style, and then doing what
// the theme bindings do, plainly: the icon buttons get the other one of their
// two ready icons, the framed labels their frame's two colours, taken before
// the timing.
void BM_QtRestyleFloor(benchmark::State& state)
{
    StyleHelper* service = StyleHelper::Instance();
    const QString background = QStringLiteral("--z-idle-bg");
    const QString border = QStringLiteral("--z-btn-border");
    service->selectTheme(QStringLiteral("dark"));
    const QString darkSheet = service->styleSheet();
    const QString darkStyle = service->widgetStyle();
    const QColor darkColours[] = {service->getThemeColor(background, Qt::transparent),
                                  service->getThemeColor(border, Qt::transparent)};
    service->selectTheme(QStringLiteral("light"));
    const QString lightSheet = service->styleSheet();
    const QString lightStyle = service->widgetStyle();
    const QColor lightColours[] = {service->getThemeColor(background, Qt::transparent),
                                   service->getThemeColor(border, Qt::transparent)};
    const QIcon lightIcon = MediaHelper::icon(iconPath());
    const QIcon darkIcon = MediaHelper::iconColored(iconPath(), QStringLiteral("#FFF"), MediaHelper::defaultColor());
    const auto window = themedWindow();
    QList<QPushButton*> iconButtons;
    for (QPushButton* button : window->findChildren<QPushButton*>())
        if (!button->icon().isNull())
            iconButtons << button;
    const QList<ZRectangle*> frames = window->findChildren<ZRectangle*>();
    bool dark = false;
    for (auto _ : state) {
        dark = !dark;
        qApp->setStyleSheet(dark ? darkSheet : lightSheet);
        QApplication::setStyle(dark ? darkStyle : lightStyle);
        for (QPushButton* button : std::as_const(iconButtons))
            button->setIcon(dark ? darkIcon : lightIcon);
        const QColor* colours = dark ? darkColours : lightColours;
        for (ZRectangle* frame : frames) {
            frame->setBackground(colours[0]);
            frame->setBorderColor(colours[1]);
        }
        QCoreApplication::sendPostedEvents();
    }
    service->selectTheme(QStringLiteral("light"));
}
BENCHMARK(BM_QtRestyleFloor)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_RecolourSvg(benchmark::State& state)
{
    const QString path = iconPath();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            MediaHelper::svgColored(path, QStringLiteral("#FFF"), QStringLiteral("#303030")).constBits());
}
BENCHMARK(BM_RecolourSvg)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_QtIconRecolourFloor(benchmark::State& state)
{
    const QString path = iconPath();
    for (auto _ : state) {
        // A new icon each time: its engine keeps no pixmap from the last one.
        QImage image = QIcon(path).pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), QColor(QStringLiteral("#FFF")));
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_QtIconRecolourFloor)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_SubstituteStyleSheet(benchmark::State& state)
{
    QFile file(QStringLiteral(":/themes/zr.theme.css"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("the theme tree is not compiled in");
    const QString sheet = QString::fromUtf8(file.readAll());
    StyleHelper* service = StyleHelper::Instance();
    for (auto _ : state)
        benchmark::DoNotOptimize(service->replaceThemeColors(sheet));
}
BENCHMARK(BM_SubstituteStyleSheet)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QFont font = QApplication::font();
    font.setPixelSize(15);
    QApplication::setFont(font);
    QTemporaryDir dir;
    g_dir = &dir;
    writeIcon();
    StyleHelper* service = StyleHelper::Instance();
    service->addStyleFile(QStringLiteral(":/themes/zr.theme.css"));
    service->addThemeFile(QStringLiteral(":/themes/light.css"), QStringLiteral("light"));
    service->addThemeFile(QStringLiteral(":/themes/dark.css"), QStringLiteral("dark"));

    using Bench::Goal;
    return Bench::runBenchmarks(
        argc, argv, "bench_theme",
        {Goal::ratio("theme switch, 500 widgets / Qt restyle and plain rebinding", "BM_ThemeSwitch", "BM_QtRestyleFloor", 1.5,
                     Goal::CpuTime),
         Goal::ratio("recoloured SVG icon / QIcon render and SourceIn fill", "BM_RecolourSvg",
                     "BM_QtIconRecolourFloor", 1.5, Goal::CpuTime),
         Goal::time("theme style sheet substitution", "BM_SubstituteStyleSheet", 1000, 1.0, "us", Goal::CpuTime)});
}
