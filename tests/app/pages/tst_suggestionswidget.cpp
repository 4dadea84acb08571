// The advice column: its numbered steps, its pictures and its look.

#include "app/pages/suggestionswidget.h"
#include "core/text/languagecontext.h"
#include "testsupport.h"
#include "themetesting.h"
#include "widgets/controls/zscrollviewer.h"

#include <QAccessible>
#include <QDir>
#include <QHBoxLayout>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QUrl>

namespace {

// The text arrives when the column is polished in its window.
QLabel* textLabel(SuggestionsWidget& widget)
{
    widget.ensurePolished();
    const QList<QLabel*> labels = widget.findChildren<QLabel*>();
    for (QLabel* label : labels)
        if (label->text().contains(QStringLiteral("<table")))
            return label;
    return nullptr;
}

// What assistive technology reads of the column's text in VASOMER_LANGUAGE.
VASOMER_SCENARIO_KIND(heardText, TestSupport::AppKind::Widgets)
{
    LanguageContext::UseFilesInRootDir = false;
    LanguageContext::setLanguage(qEnvironmentVariable("VASOMER_LANGUAGE"));
    ThemeTesting::registerThemes();
    SuggestionsWidget widget;
    QLabel* label = textLabel(widget);
    QAccessibleInterface* text = label ? QAccessible::queryAccessibleInterface(label) : nullptr;
    return text ? text->text(QAccessible::Name) : QStringLiteral("no text");
}

} // namespace

class TestSuggestionsWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        ThemeTesting::registerThemes();
        StyleHelper::Instance()->selectTheme(QStringLiteral("light"));
    }

    void stepsAreNumberedPerTable()
    {
        SuggestionsWidget widget;
        QLabel* label = textLabel(widget);
        QVERIFY(label);
        QVERIFY(label->wordWrap());
        const QString text = label->text();

        QStringList numbers;
        QRegularExpression row(QStringLiteral("<tr><td>(\\d+)\\) </td><td>"));
        for (auto it = row.globalMatch(text); it.hasNext();)
            numbers << it.next().captured(1);
        QCOMPARE(numbers.join(QLatin1Char(',')), QStringLiteral("1,2,3,4,5,6,7,1,2,3,1,2,3"));
        QCOMPARE(text.count(QStringLiteral("<table border=0>")), 3);
        QCOMPARE(text.count(QStringLiteral("</table>")), 3);
        const QString warning = QStringLiteral("<strong style=\"color: %1\">")
                                    .arg(StyleHelper::ThemeColor(QStringLiteral("--z-warning-text")).name());
        QCOMPARE(text.count(warning), 2);

        // The headings and the first and last step, as written.
        QVERIFY(text.startsWith(QStringLiteral("<strong>Before conducting an experiment:</strong><br><img src=")));
        QVERIFY(text.contains(
            QStringLiteral("<tr><td>1) </td><td>Heat the rodent properly for at least 10 minutes<br>") + warning
            + QStringLiteral("Do not place rodent's tail on the heating platform.<br>Do not heat the rodent more "
                             "than 20-30 minutes to avoid thermal shock.</strong></br></td></tr> <tr><td>2) </td>")));
        QVERIFY(text.contains(QStringLiteral("</td></tr><div><img src=\":/resources/images/docs/ppg-valid.png\"")));
        QVERIFY(text.contains(QStringLiteral("</table> <br>  <br><strong>If the experiment is not as described "
                                             "above - it is invalid. Try:</strong> <table border=0>")));
        QVERIFY(text.endsWith(QStringLiteral("the tail's blood vessel)</td></tr> </table>")));
    }

    // Each picture at its width, with the height that keeps the file's
    // proportions: the text is laid out without reading the pictures.
    void picturesLoad()
    {
        SuggestionsWidget widget;
        QLabel* label = textLabel(widget);
        QVERIFY(label);
        QRegularExpression tag(QStringLiteral("<img src=\"([^\"]+)\" width=\"(\\d+)\" height=\"(\\d+)\">"));
        QStringList found;
        for (auto it = tag.globalMatch(label->text()); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            const QString path = match.captured(1);
            found << QDir(path).dirName() + QLatin1Char('@') + match.captured(2);
            QImage image(path);
            QVERIFY2(!image.isNull(), qPrintable(path));
            QCOMPARE(match.captured(3).toInt(),
                     qRound(match.captured(2).toInt() * qreal(image.height()) / image.width()));
        }
        QCOMPARE(found, (QStringList{"valid-placement.png@150", "invalid-placement.png@150", "ppg-valid.png@50",
                                     "ppg-invalid-1.png@50", "ppg-invalid-2.png@50", "ppg-invalid-3.png@50",
                                     "valid-experiment.png@200"}));
    }

    // The text is laid out at one width: the room the column has beside its
    // scroll bar, whether the bar shows or not. The pictures are decoded
    // once: a new text for a new theme draws the same ones.
    void laidOutOnceAtItsRoom()
    {
        QList<int> widths;
        for (const int height : {600, 4000}) {
            SuggestionsWidget widget;
            widget.resize(370, height);
            widget.show();
            QVERIFY(QTest::qWaitForWindowExposed(&widget));
            QLabel* label = textLabel(widget);
            QVERIFY(label);
            const QScrollArea* area = widget.findChild<ZScrollViewer*>()->getScrollArea();
            QTRY_COMPARE(area->verticalScrollBar()->isVisible(), height == 600);
            TestSupport::drainPostedEvents();
            const QList<QTextDocument*> documents = label->findChildren<QTextDocument*>(Qt::FindDirectChildrenOnly);
            QCOMPARE(documents.size(), 1);
            QCOMPARE(int(documents.first()->textWidth()), label->width());
            // Beside the bar where it shows, and no wider where it does not.
            const int barRoom = height == 600 ? 0 : area->verticalScrollBar()->sizeHint().width();
            QVERIFY(label->mapTo(area->viewport(), QPoint(label->width(), 0)).x()
                    <= area->viewport()->width() - barRoom);
            widths << label->width();
        }
        QCOMPARE(widths.first(), widths.last());
        QVERIFY(widths.first() > 300);
    }

    void picturesDecodedOnce()
    {
        SuggestionsWidget widget;
        widget.resize(370, 4000);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        QLabel* label = textLabel(widget);
        QVERIFY(label);
        const auto pictureKeys = [&] {
            widget.grab();
            QTextDocument* document = label->findChild<QTextDocument*>(QString(), Qt::FindDirectChildrenOnly);
            QList<qint64> keys;
            QRegularExpression source(QStringLiteral("<img src=\"([^\"]+)\""));
            for (auto it = source.globalMatch(label->text()); it.hasNext();) {
                const QPixmap picture =
                    document->resource(QTextDocument::ImageResource, QUrl(it.next().captured(1))).value<QPixmap>();
                keys << (picture.isNull() ? 0 : picture.cacheKey());
            }
            return keys;
        };
        const QList<qint64> before = pictureKeys();
        QCOMPARE(before.size(), 7);
        QVERIFY(!before.contains(0));
        StyleHelper::Instance()->selectTheme(QStringLiteral("dark"));
        const QList<qint64> after = pictureKeys();
        StyleHelper::Instance()->selectTheme(QStringLiteral("light"));
        QCOMPARE(after, before);
    }

    // The label remembers the heights it was asked for; what changes its room
    // (margins, a style's padding, a font) must make it measure again.
    void heightFollowsItsRoom()
    {
        SuggestionsWidget widget;
        QLabel* label = textLabel(widget);
        QVERIFY(label);
        const int width = 330;
        const int before = label->heightForWidth(width);
        QVERIFY(before > 0);
        QCOMPARE(label->heightForWidth(width), before);
        QCOMPARE(label->sizeHint().height(), label->heightForWidth(label->sizeHint().width()));
        // Narrower is taller.
        QVERIFY(label->heightForWidth(width - 100) > before);

        label->setContentsMargins(0, 100, 0, 0);
        QCOMPARE(label->heightForWidth(width), before + 100);
    }

    // The column's label measures its text with a document of its own; it
    // must come to what a plain word-wrapping label says, and read to
    // assistive technology as that label would.
    void measuresAndReadsAsAPlainLabel()
    {
        SuggestionsWidget widget;
        QLabel* label = textLabel(widget);
        QVERIFY(label);
        QLabel plain;
        plain.setWordWrap(true);
        plain.setTextFormat(Qt::RichText);
        plain.setFont(label->font());
        plain.setText(label->text());
        for (int width : {220, 300, 342, 352, 500})
            QCOMPARE(label->heightForWidth(width), plain.heightForWidth(width));

        QAccessibleInterface* text = QAccessible::queryAccessibleInterface(label);
        QVERIFY(text);
        QCOMPARE(text->role(), QAccessible::StaticText);
        QVERIFY(text->text(QAccessible::Name).startsWith(QStringLiteral("Before conducting an experiment:")));
        QVERIFY(!text->text(QAccessible::Name).contains(QLatin1Char('<')));
    }

    // Each picture is said in words where it stands, in the language of the
    // text; none is heard as an object replacement character.
    void picturesHeardInWords_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("pictures");
        QTest::newRow("English")
            << "en_US"
            << QStringList{
                   "Picture: right placement, the cuff near the base of the tail and the sensor after it, toward the tip.",
                   "Picture: wrong placement, the sensor near the base of the tail and the cuff after it, toward the tip.",
                   "Picture: a good PPG signal, even pulses of the same height.",
                   "Picture: a bad PPG signal, nearly flat, the pulses hardly seen.",
                   "Picture: a bad PPG signal, large swings of a movement among the pulses.",
                   "Picture: a bad PPG signal, pulses of uneven height and shape.",
                   "Picture: a valid experiment. The pressure rises quickly, holds, then falls steadily; the PPG stays "
                   "flat while the cuff constricts the tail, begins to rise at the systolic point (red line) and "
                   "reaches a plateau at the diastolic point (green line)."};
        QTest::newRow("Russian")
            << "ru_RU"
            << QStringList{
                   QStringLiteral("Рисунок: правильно — манжета у основания хвоста, датчик за ней, ближе к кончику."),
                   QStringLiteral("Рисунок: неправильно — датчик у основания хвоста, манжета за ним, ближе к кончику."),
                   QStringLiteral("Рисунок: хороший сигнал ФПГ — ровные пульсовые волны одной высоты."),
                   QStringLiteral("Рисунок: плохой сигнал ФПГ — почти ровная линия, пульсовые волны едва видны."),
                   QStringLiteral("Рисунок: плохой сигнал ФПГ — большие выбросы от движения среди пульсовых волн."),
                   QStringLiteral("Рисунок: плохой сигнал ФПГ — пульсовые волны разной высоты и формы."),
                   QStringLiteral("Рисунок: правильный эксперимент. Давление быстро растёт, держится, затем "
                                  "равномерно снижается; ФПГ остаётся ровной, пока манжета пережимает хвост, начинает "
                                  "расти в точке систолического давления (красная линия) и выходит на плато в точке "
                                  "диастолического давления (зелёная линия).")};
    }
    void picturesHeardInWords()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, pictures);
        const auto result = TestSupport::runScenario(QStringLiteral("heardText"), {{"VASOMER_LANGUAGE", language}});
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors));
        const QString heard = result.output;
        QVERIFY2(!heard.contains(QChar(QChar::ObjectReplacementCharacter)), qPrintable(heard));
        QVERIFY(!heard.contains(QLatin1Char('<')));
        // In the order the column shows them: the placements under the first
        // heading, the signals after the sixth step, the experiment under the
        // second heading.
        qsizetype from = 0;
        for (const QString& picture : pictures) {
            const qsizetype at = heard.indexOf(picture, from);
            QVERIFY2(at >= 0, qPrintable(picture + QStringLiteral(" not heard after ") + heard.mid(from, 80)));
            from = at + picture.size();
        }
        const QString heading = language == QLatin1String("en_US") ? QStringLiteral("During a common experiment:")
                                                                   : QStringLiteral("При обычном эксперименте:");
        QVERIFY(heard.indexOf(heading) < heard.indexOf(pictures.last()));
        QVERIFY(heard.indexOf(heading) > heard.indexOf(pictures.at(5)));
    }

    // The column holds text alone: its area stays the Tab stop from which
    // the keys scroll it, and it says what it is.
    void columnIsANamedTabStop()
    {
        SuggestionsWidget widget;
        auto* area = widget.findChild<QScrollArea*>();
        QVERIFY(area);
        QVERIFY(area->focusPolicy() & Qt::TabFocus);
        QAccessibleInterface* told = QAccessible::queryAccessibleInterface(area);
        QVERIFY(told);
        QCOMPARE(told->text(QAccessible::Name), QStringLiteral("Suggestions"));
    }

    // The red safety warnings read at 4.5:1 or more on the column's panel in
    // both themes, also in a column made before the theme changed.
    void warningsContrast_data()
    {
        QTest::addColumn<QString>("madeIn");
        QTest::addColumn<QString>("theme");
        QTest::newRow("light") << "light" << "light";
        QTest::newRow("dark") << "dark" << "dark";
        QTest::newRow("made in light, shown in dark") << "light" << "dark";
        QTest::newRow("made in dark, shown in light") << "dark" << "light";
    }
    void warningsContrast()
    {
        QFETCH(QString, madeIn);
        QFETCH(QString, theme);
        StyleHelper::Instance()->selectTheme(madeIn);
        SuggestionsWidget widget;
        widget.resize(370, 700);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        StyleHelper::Instance()->selectTheme(theme);
        const QImage image = widget.grab().toImage();
        ThemeTesting::keepSnapshot(image, QStringLiteral("suggestions-warnings-%1-%2.png").arg(madeIn, theme));
        StyleHelper::Instance()->selectTheme(QStringLiteral("light"));

        // The warnings are the column's only red text: their full colour is
        // the most frequent of the clearly red pixels (the pictures' reds
        // vary, the glyph edges blend into the panel).
        const QColor panel = image.pixelColor(image.width() - 30, 4);
        QHash<QRgb, int> reds;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() - std::max(c.green(), c.blue()) > 80)
                    ++reds[c.rgb()];
            }
        QRgb red = 0;
        int most = 0;
        for (auto it = reds.cbegin(); it != reds.cend(); ++it)
            if (it.value() > most) {
                most = it.value();
                red = it.key();
            }
        QVERIFY2(most > 50, qPrintable(QString::number(most)));
        const double ratio = ThemeTesting::contrast(QColor(red), panel);
        QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1 on %2: %3:1")
                                              .arg(QColor(red).name(), panel.name())
                                              .arg(ratio, 0, 'f', 2)));
    }

    // The text with its pictures takes as long as a frame to read: a column
    // that stays hidden never reads it, and one that shows has it laid out
    // before its first paint.
    void textReadWhenFirstShown()
    {
        QWidget window;
        auto* layout = new QHBoxLayout(&window);
        auto* column = new SuggestionsWidget;
        layout->addWidget(new QLabel(QStringLiteral("Devices")));
        layout->addWidget(column);
        column->hide();
        window.resize(700, 500);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        TestSupport::drainPostedEvents();
        QLabel* label = textLabel(*column);
        QVERIFY(label);
        // The label's own document, not that of QLabel's text control.
        const auto documentRead = [label] {
            const QList<QTextDocument*> documents = label->findChildren<QTextDocument*>(Qt::FindDirectChildrenOnly);
            return documents.size() == 1 && !documents.first()->isEmpty();
        };
        QVERIFY(!documentRead());

        column->show();
        QTRY_VERIFY(documentRead());
        QTRY_VERIFY(label->isVisible() && label->height() == label->heightForWidth(label->width()));
        QVERIFY(label->height() > 500); // all of it, pictures included, in the scrolled column
        const QImage image = column->grab().toImage();
        const QColor background = image.pixelColor(image.width() - 30, 4);
        int differing = 0;
        for (int y = 30; y < 120 && y < image.height(); ++y)
            for (int x = 10; x < 150; ++x)
                if (image.pixelColor(x, y) != background)
                    ++differing;
        QVERIFY2(differing > 2000, qPrintable(QString::number(differing)));
    }

    // A fixed column that scrolls; the pictures are drawn in it.
    void look()
    {
        QTemporaryDir dir;
        const QString folder = ThemeTesting::snapshotFolder(dir.path());
        for (const QString& theme : {QStringLiteral("light"), QStringLiteral("dark")}) {
            StyleHelper::Instance()->selectTheme(theme);
            SuggestionsWidget widget;
            widget.resize(370, 700);
            widget.show();
            QVERIFY(QTest::qWaitForWindowExposed(&widget));
            auto* scroll = widget.findChild<ZScrollViewer*>();
            QVERIFY(scroll);
            QCOMPARE(scroll->width(), 370);
            QScrollBar* bar = scroll->getScrollArea()->verticalScrollBar();
            QVERIFY(bar->maximum() > 0); // more text than fits

            const QImage image = widget.grab().toImage();
            QVERIFY(image.save(folder + QStringLiteral("/suggestions-") + theme + QStringLiteral(".png")));
            // The first picture (150 px wide, below the heading) shows; its
            // pixels are neither the panel's colour nor the text's.
            const QColor background = image.pixelColor(image.width() - 30, 4);
            QCOMPARE(background, StyleHelper::ThemeColor(QStringLiteral("--z-panel-bg")));
            int differing = 0;
            for (int y = 30; y < 120 && y < image.height(); ++y)
                for (int x = 10; x < 150; ++x)
                    if (image.pixelColor(x, y) != background)
                        ++differing;
            QVERIFY2(differing > 2000, qPrintable(QString::number(differing)));
        }
        StyleHelper::Instance()->selectTheme(QStringLiteral("light"));
    }
};

VASOMER_TEST_WIDGETS_MAIN(TestSuggestionsWidget)
#include "tst_suggestionswidget.moc"
