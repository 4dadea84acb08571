// The key-value editors, the copy-and-paste table, the duration editor, the
// multi-line progress bar and the multi-state image side by side in both
// themes, checked by what a person would see. Set VASOMER_SNAPSHOT_DIR to keep
// the rendered PNG files.

#include "testsupport.h"
#include "themetesting.h"

#include "core/files/keyvaluefile.h"
#include "widgets/displays/multilineprogressbar.h"
#include "widgets/displays/multistateimagewidget.h"
#include "widgets/inputs/timeedit.h"
#include "widgets/tables/keyvaluetablewidget.h"
#include "widgets/tables/keyvaluewidget.h"
#include "widgets/tables/multilinekeyvaluetable.h"
#include "widgets/tables/qtablewidgetwithcopypaste.h"
#include "widgets/theme/stylehelper.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QTemporaryDir>
#include <QTextEdit>

using ThemeTesting::countNear;

// Builds one window holding every editor in the row's theme and checks sampled pixel colours of a
// grab rather than widget properties, so a change to the theme colours or to how a widget paints
// shows up here.
class TestEditorsLook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        ThemeTesting::startLookTest();
        // The temporary directory must exist before any row runs, since each row writes its XML
        // and text files into it.
        QVERIFY(m_dir.isValid());
    }

    void sample_data()
    {
        // One row per theme; sample() reads the row's "theme" column.
        ThemeTesting::addThemeRows();
    }

    void sample()
    {
        QFETCH(QString, theme);
        StyleHelper* service = StyleHelper::Instance();
        // The theme is selected before any widget is built, so every widget is created under this
        // row's colours; colour() then reads named colours of the same theme for the pixel checks.
        service->selectTheme(theme);
        auto colour = [service](const char* name) { return service->getThemeColor(QLatin1String(name)); };

        // The theme is part of each file name, so the two rows never share a file.
        KeyValueFile file(QDir(m_dir.path()).filePath(QStringLiteral("look-%1.xml").arg(theme)));
        // The second value holds a line break; the editor in cell (1, 1) checked below is expected
        // to show both of its lines.
        file.setMap({{QStringLiteral("Rat 1"), QStringLiteral("calm")},
                     {QStringLiteral("Rat 2"), QStringLiteral("restless,\ntail cold")},
                     {QStringLiteral("Rat 3"), QString()}});
        const QString textPath = QDir(m_dir.path()).filePath(QStringLiteral("look-%1.txt").arg(theme));
        QFile text(textPath);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("Operator\nIvanova\nRoom\n214\n");
        // The file is written and closed before the text table is built, so the table reads the
        // whole content.
        text.close();

        QWidget window;
        window.setObjectName(QStringLiteral("winbg"));
        // The object name and WA_StyledBackground let a style sheet rule for this name paint the
        // window background, so the grab shows a theme colour between the widgets.
        window.setAttribute(Qt::WA_StyledBackground);
        // Two rows of two editors, then a third row spanning both columns with the time editor,
        // both bars and the image.
        auto* grid = new QGridLayout(&window);

        auto* keyValues = new KeyValueWidget(&file, nullptr);
        grid->addWidget(keyValues, 0, 0);
        auto* textTable = new KeyValueTableWidget(textPath, false);
        grid->addWidget(textTable, 0, 1);

        auto* multiline = new MultilineKeyValueTable;
        multiline->addPair(QStringLiteral("SBP"), QStringLiteral("120"));
        multiline->addPair(QStringLiteral("Note"), QStringLiteral("first line\nsecond line"));
        grid->addWidget(multiline, 1, 0);

        auto* table = new QTableWidgetWithCopyPaste(3, 3);
        table->setHorizontalHeaderLabels({QStringLiteral("Rodent"), QStringLiteral("SBP"), QStringLiteral("DBP")});
        const QStringList cells = {"Rat 1", "120", "80", "Rat 2", "131", "92", "Rat 3", "118", "77"};
        // The nine cells are filled row by row: index i goes to row i / 3 and column i % 3, so i =
        // 4 ("131") lands at row 1, column 1.
        for (int i = 0; i < cells.size(); ++i)
            table->setItem(i / 3, i % 3, new QTableWidgetItem(cells.at(i)));
        grid->addWidget(table, 1, 1);

        auto* row = new QWidget;
        auto* rowLayout = new QHBoxLayout(row);
        auto* time = new TimeEdit;
        // 7200000 ms is two hours; the time set next, 12 min 34.5 s, lies inside that range.
        time->setMaxMsAndAutoFormat(7200000, true);
        time->setTime(QTime(0, 12, 34, 500));
        rowLayout->addWidget(time);
        auto* vertical = new MultilineProgressBar;
        vertical->setMax(100);
        vertical->setValue(60);
        vertical->setText(QStringLiteral("60\nmmHg"));
        vertical->setTextAlignment(Qt::AlignCenter);
        vertical->setFixedSize(60, 90);
        rowLayout->addWidget(vertical);
        auto* horizontal = new MultilineProgressBar;
        horizontal->setOrientation(Qt::Horizontal);
        horizontal->setMax(100);
        horizontal->setValue(40);
        // The pixel check below counts exactly this colour inside the horizontal bar.
        horizontal->setBarColor(QColor(0x33, 0x99, 0x55));
        horizontal->setText(QStringLiteral("Deflating the cuff, please keep the rodent calm"));
        horizontal->setTextAlignment(Qt::AlignCenter);
        horizontal->setFixedSize(200, 60);
        rowLayout->addWidget(horizontal);
        // A 32 x 32 image whose "ok" drawing is checked against a per-theme colour below.
        auto* image = new MultiStateImageWidget(32, 32, nullptr);
        image->addState(QStringLiteral("ok"), QStringLiteral(":/icons/check.svg"));
        image->setState(QStringLiteral("ok"));
        rowLayout->addWidget(image);
        grid->addWidget(row, 2, 0, 1, 2);

        window.resize(820, 560);
        window.show();
        // Without waiting for the window to be exposed and then processing pending events, the
        // grab could catch widgets that are not painted yet.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        // All the checks below read this one image, so they see what was saved.
        const QImage shot = window.grab().toImage();
        QVERIFY(shot.save(QDir(ThemeTesting::snapshotFolder(m_dir.path()))
                              .filePath(QStringLiteral("editors-%1.png").arg(theme))));

        // Maps a widget's top-left corner into window coordinates, so its rectangle indexes the
        // grab of the whole window.
        auto rectOf = [&window](QWidget* widget) {
            return QRect(widget->mapTo(&window, QPoint(0, 0)), widget->size());
        };
        // The key-value editors sit on the theme's field colour with text in
        // the theme's text colour.
        auto* valueEditor = qobject_cast<QTextEdit*>(keyValues->findChild<QTableWidget*>()->cellWidget(1, 1));
        QVERIFY(valueEditor);
        const QRect value = rectOf(valueEditor);
        // More than half of the editor's area must count as near the field colour; for an editor
        // of 100 x 40 that is over 2000 pixels.
        QVERIFY(countNear(shot, value, colour("--z-field-bg"), 4) > value.width() * value.height() / 2);
        // A wider tolerance is used for text, because anti-aliased glyph edges mix the text colour
        // with the field colour; 20 such pixels are enough to show that text is drawn.
        QVERIFY(countNear(shot, value, colour("--z-text"), 60) > 20);
        // Both lines of the two-line value show.
        QVERIFY(valueEditor->height() >= 2 * valueEditor->fontMetrics().lineSpacing());
        // The green bar shows its chunk.
        QVERIFY(countNear(shot, rectOf(horizontal), QColor(0x33, 0x99, 0x55), 10) > 200);
        // The drawing of the image state follows the theme.
        const QColor drawing = theme == QLatin1String("dark") ? QColor(Qt::white) : QColor(0x30, 0x30, 0x30);
        // At least 30 pixels of the image must match the theme's drawing colour: white in the dark
        // theme and #303030 in the light one.
        QVERIFY(countNear(shot, rectOf(image), drawing, 8) > 30);
    }

private:
    // Holds the files of every row and is removed together with the test object.
    QTemporaryDir m_dir;
};

VASOMER_TEST_WIDGETS_MAIN(TestEditorsLook)
#include "tst_editorslook.moc"
