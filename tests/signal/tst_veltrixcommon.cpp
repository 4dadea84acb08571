/*
 * Pins the shared values that VeltrixCommon exposes: colours, formula strings, channel lists and
 * Greek-letter symbols. It also checks the standard rhythm table and the default values of
 * RhythmRef, StandardRhythmSample and RhythmInfo. The remaining tests cover the directory-creating
 * helper, including the case where a file blocks the path, and confirm that the text helpers give
 * the same output as TextHelper.
 */
#include "core/text/texthelper.h"
#include "signal/veltrixcommon.h"
#include "testsupport.h"

#include <QTemporaryDir>

class TestVeltrixCommon : public QObject
{
    Q_OBJECT
private slots:
    void constants()
    {
        QCOMPARE(ColorGreen, QColor("#77CC22"));
        QCOMPARE(ColorRed, QColor("#CC3300"));
        QCOMPARE(SmrVariable, QString("smr1"));
        QCOMPARE(SmrFormula, QString("10*smr1"));
        QCOMPARE(SmrChannels, (QList<QString>{"T3", "T4", "C3", "C4"}));
        QCOMPARE(SmrColor, QColor("#d2810d"));
        QCOMPARE(AttentionFormula, QString("Math.min(100, 100*a_beta1/a_theta_f)"));
        QCOMPARE(AttentionBetaChannels, (QList<QString>{"F3", "F4", "Fp1", "Fp2"}));
        QCOMPARE(AttentionThetaChannels, AttentionBetaChannels);
        QCOMPARE(AttentionColor, QColor("#811fe3"));
        // Each symbol is the lowercase Greek letter at its Unicode code point, for example U+03B1
        // for alpha.
        QCOMPARE(AlphaSymbol, QString(QChar(0x03B1)));
        QCOMPARE(BetaSymbol, QString(QChar(0x03B2)));
        QCOMPARE(DeltaSymbol, QString(QChar(0x03B4)));
        QCOMPARE(GammaSymbol, QString(QChar(0x03B3)));
        QCOMPARE(ThetaSymbol, QString(QChar(0x03B8)));
        QCOMPARE(MuSymbol, QString(QChar(0x03BC)));
        QCOMPARE(MuName, QString("mu"));
        QCOMPARE(MuColor, QColor("#77BBFF"));
        QCOMPARE(GammaColor, QColor("#EEBB00"));
    }

    void standardRhythms()
    {
        // The rows come in the order alpha, beta, gamma, delta, theta, and colorText holds the
        // short hex form, for example "#7C2" for #77CC22.
        const QList<RhythmRef> table = VeltrixCommon::StandardRhythms();
        QCOMPARE(table.size(), 5);
        QStringList names;
        for (const RhythmRef& row : table)
            names << row.name;
        QCOMPARE(names, (QStringList{"alpha", "beta", "gamma", "delta", "theta"}));
        QCOMPARE(table[0].color, QColor("#77CC22"));
        QCOMPARE(table[0].colorText, QString("#7C2"));
        QCOMPARE(table[0].symbol, AlphaSymbol);
        QCOMPARE(table[0].from, 8.0f);
        QCOMPARE(table[0].to, 14.0f);
        QCOMPARE(table[1].to, 35.0f);
        QCOMPARE(table[2].to, 50.0f);
        QCOMPARE(table[3].from, 0.5f);
        QCOMPARE(table[3].to, 4.0f);
        QCOMPARE(table[4].colorText, QString("#28D"));
        // A second call still returns five rows, so the table does not grow across calls.
        QCOMPARE(VeltrixCommon::StandardRhythms().size(), 5);
    }

    void plainTypes()
    {
        const RhythmRef empty;
        QVERIFY(empty.name.isEmpty());
        QVERIFY(!empty.color.isValid());
        QCOMPARE(empty.from, 0.0f);
        const StandardRhythmSample sample;
        // Rhythm values in a fresh sample default to -1 rather than 0.
        QCOMPARE(sample.alpha, -1.0f);
        QCOMPARE(sample.mu, -1.0f);
        QCOMPARE(sample.timestamp, qint64(0));
        const RhythmInfo info;
        QCOMPARE(info.id, 0);
        QCOMPARE(info.to, 0);
        QVERIFY(info.text.isEmpty());
        QCOMPARE(info.scale, 10.0f);
        RhythmRef moved = RhythmRef("x", "y", 1, 2, "#123");
        // A three-digit colour is expanded by doubling each digit: "#123" becomes #112233.
        QCOMPARE(moved.color, QColor("#112233"));
    }

    void createDir()
    {
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        // An existing folder counts as success, and a nested path is created in one call.
        QVERIFY(VeltrixCommon::CreateDirIfNotExists(temp.path()));
        const QString nested = temp.filePath("a/b/c");
        QVERIFY(VeltrixCommon::CreateDirIfNotExists(nested));
        QVERIFY(QDir(nested).exists());
        // a file stands where a folder should be made
        QFile blocker(temp.filePath("file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // Creation fails when a plain file stands where a parent folder is needed.
        QVERIFY(!VeltrixCommon::CreateDirIfNotExists(temp.filePath("file/sub")));
    }

    void textHelpers()
    {
        const QDateTime stamp(QDate(2024, 3, 5), QTime(7, 8, 9, 10));
        // The wrappers are checked against TextHelper's output rather than against literal
        // strings, and a negative time is also accepted.
        QCOMPARE(VeltrixCommon::dateTimeFileString(stamp, true),
                 TextHelper::DateTimeFileString(stamp, true));
        QCOMPARE(VeltrixCommon::timeToText(3725.5, false), TextHelper::TimeToText(3725.5, false));
        QCOMPARE(VeltrixCommon::timeToText(-2.25, true), TextHelper::TimeToText(-2.25, true));
        VeltrixCommon object;
        // Confirms that VeltrixCommon carries its own meta-object under that class name.
        QCOMPARE(object.metaObject()->className(), "VeltrixCommon");
    }
};

VASOMER_TEST_GUILESS_MAIN(TestVeltrixCommon)
#include "tst_veltrixcommon.moc"
