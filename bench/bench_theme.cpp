// A theme switch re-polishes every widget and re-runs every theme binding.
// This measures one switch with 500 themed widgets alive, and the lookup of a
// recoloured icon that is already cached (a hash lookup) against making it
// afresh (reading, rewriting and rendering the SVG).

#include "widgets/controls/zrectangle.h"
#include "widgets/helpers/mediahelper.h"
#include "widgets/theme/stylehelper.h"

#include <QApplication>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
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
BENCHMARK(BM_ThemeSwitch)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The floor of a switch: Qt's own work for the same widgets, installing the
// already substituted sheet and the other widget style, without the service.
void BM_QtRestyleFloor(benchmark::State& state)
{
    StyleHelper* service = StyleHelper::Instance();
    service->selectTheme(QStringLiteral("dark"));
    const QString darkSheet = service->styleSheet();
    const QString darkStyle = service->widgetStyle();
    service->selectTheme(QStringLiteral("light"));
    const QString lightSheet = service->styleSheet();
    const QString lightStyle = service->widgetStyle();
    const auto window = themedWindow();
    bool dark = false;
    for (auto _ : state) {
        dark = !dark;
        qApp->setStyleSheet(dark ? darkSheet : lightSheet);
        QApplication::setStyle(dark ? darkStyle : lightStyle);
        QCoreApplication::sendPostedEvents();
    }
    service->selectTheme(QStringLiteral("light"));
}
BENCHMARK(BM_QtRestyleFloor)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_CachedRecolouredIcon(benchmark::State& state)
{
    const QString path = iconPath();
    const QString colour = QStringLiteral("#FFF");
    const QString replaced = QStringLiteral("#303030");
    MediaHelper::iconColored(path, colour, replaced);
    for (auto _ : state)
        benchmark::DoNotOptimize(MediaHelper::iconColored(path, colour, replaced));
}
BENCHMARK(BM_CachedRecolouredIcon);

// What a lookup would cost without the cache: read, rewrite and render.
void BM_RecolourAndRenderUncached(benchmark::State& state)
{
    const QString path = iconPath();
    for (auto _ : state)
        benchmark::DoNotOptimize(MediaHelper::svgColored(path, QStringLiteral("#FFF"), QStringLiteral("#303030")));
}
BENCHMARK(BM_RecolourAndRenderUncached)->Unit(benchmark::kMicrosecond);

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
BENCHMARK(BM_SubstituteStyleSheet)->Unit(benchmark::kMicrosecond);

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

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
