#include "core/files/fileutilities.h"
#include "core/text/languagecontext.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>

#include <algorithm>

// The two compiled-in translations. Every text that lupdate finds in the code
// must have a finished translation in both translation sources (run the
// update_translations target and translate what it adds), and the compiled
// files must translate what the program asks of them.

namespace {

struct Message
{
    QString context;
    QString source;
    QString translation; // a numerus message's forms one after the other
    QString type; // "", "unfinished", "vanished" or "obsolete"
    bool numerus = false;
    QStringList forms; // a numerus message's translations, one per plural form
};

struct TsFile
{
    QString language;
    QList<Message> messages;
    QString error;
};

TsFile readTs(const QString& path)
{
    TsFile ts;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ts.error = QStringLiteral("cannot open ") + path;
        return ts;
    }
    QXmlStreamReader xml(&file);
    QString context;
    Message message;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const auto name = xml.name();
        if (name == QLatin1String("TS")) {
            ts.language = xml.attributes().value(QLatin1String("language")).toString();
        } else if (name == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (name == QLatin1String("message")) {
            message = Message();
            message.context = context;
            message.numerus = xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes");
        } else if (name == QLatin1String("source")) {
            message.source = xml.readElementText();
        } else if (name == QLatin1String("translation")) {
            message.type = xml.attributes().value(QLatin1String("type")).toString();
            if (message.numerus) {
                while (xml.readNextStartElement()) {
                    if (xml.name() == QLatin1String("numerusform"))
                        message.forms.append(xml.readElementText());
                    else
                        xml.skipCurrentElement();
                }
                message.translation = message.forms.join(QString());
            } else {
                message.translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            }
            ts.messages.append(message);
        }
    }
    if (xml.hasError())
        ts.error = path + QStringLiteral(": ") + xml.errorString();
    return ts;
}

bool active(const Message& m)
{
    return m.type != QLatin1String("vanished") && m.type != QLatin1String("obsolete");
}

QStringList tsFiles()
{
    return QStringLiteral(VASOMER_TS_FILES).split(QLatin1Char('|'));
}

QSet<QString> placeholders(const QString& text)
{
    static const QRegularExpression marker(QStringLiteral("%(\\d+|n)"));
    QSet<QString> found;
    for (auto it = marker.globalMatch(text); it.hasNext();)
        found.insert(it.next().captured());
    return found;
}

} // namespace

class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Only the compiled-in translations count, as in the program.
        LanguageContext::UseFilesInRootDir = false;
    }

    // lupdate over the code, merged into copies of the translation sources:
    // a text the sources do not know yet, or know without a translation,
    // comes out unfinished.
    void everyTextTranslated()
    {
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        QStringList copies;
        for (const QString& path : tsFiles()) {
            const QString copy = scratch.filePath(QFileInfo(path).fileName());
            QVERIFY(QFile::copy(path, copy));
            QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
            copies.append(copy);
        }
        QProcess lupdate;
        lupdate.setWorkingDirectory(QStringLiteral(VASOMER_SOURCE_DIR));
        lupdate.setProcessChannelMode(QProcess::MergedChannels);
        lupdate.start(QStringLiteral(VASOMER_LUPDATE),
                      QStringLiteral(VASOMER_LUPDATE_ARGUMENTS).split(QLatin1Char('|')) << QStringLiteral("-ts") << copies);
        QVERIFY(lupdate.waitForFinished(120000));
        const QString log = QString::fromLocal8Bit(lupdate.readAll());
        QVERIFY2(lupdate.exitStatus() == QProcess::NormalExit && lupdate.exitCode() == 0, qPrintable(log));

        QStringList missing;
        int found = 0;
        for (const QString& copy : std::as_const(copies)) {
            const TsFile ts = readTs(copy);
            QVERIFY2(ts.error.isEmpty(), qPrintable(ts.error));
            for (const Message& m : ts.messages) {
                if (!active(m))
                    continue;
                ++found;
                if (m.type == QLatin1String("unfinished") || m.translation.isEmpty())
                    missing.append(QStringLiteral("%1: %2: \"%3\"").arg(ts.language, m.context, m.source));
            }
        }
        QVERIFY(found > 0);
        QVERIFY2(missing.isEmpty(),
                 qPrintable(QStringLiteral("texts without a finished translation (run the update_translations "
                                           "target and translate them):\n  ")
                            + missing.join(QStringLiteral("\n  "))));
    }

    // Each source file names its language, and a translation keeps the
    // placeholders of its source text.
    void sourcesConsistent()
    {
        for (const QString& path : tsFiles()) {
            const TsFile ts = readTs(path);
            QVERIFY2(ts.error.isEmpty(), qPrintable(ts.error));
            QVERIFY(QFileInfo(path).fileName().endsWith(QStringLiteral("_") + ts.language + QStringLiteral(".ts")));
            QSet<QString> seen;
            for (const Message& m : ts.messages) {
                const QString key = m.context + QLatin1Char('\n') + m.source;
                QVERIFY2(!seen.contains(key), qPrintable(path + QStringLiteral(": twice: ") + m.source));
                seen.insert(key);
                if (active(m) && !m.translation.isEmpty())
                    QVERIFY2(placeholders(m.translation) == placeholders(m.source),
                             qPrintable(path + QStringLiteral(": ") + m.source));
            }
        }
    }

    // A Russian text is written in Cyrillic letters: no word mixes in Latin
    // ones, and no word is typed in the Latin letters that look like Cyrillic
    // ones ("10 c" for "10 с") unless the source text has that word too (a
    // name such as "OK").
    void russianWordsAreCyrillic()
    {
        static const QRegularExpression word(QStringLiteral("\\p{L}+"));
        static const QString latinTwins = QStringLiteral("aceopxyABCEHKMOPTXY");
        auto isLatin = [](QChar c) { return c.script() == QChar::Script_Latin; };
        auto isCyrillic = [](QChar c) { return c.script() == QChar::Script_Cyrillic; };
        QStringList faults;
        int russian = 0;
        for (const QString& path : tsFiles()) {
            const TsFile ts = readTs(path);
            QVERIFY2(ts.error.isEmpty(), qPrintable(ts.error));
            if (!ts.language.startsWith(QLatin1String("ru")))
                continue;
            for (const Message& m : ts.messages) {
                if (!active(m))
                    continue;
                ++russian;
                QSet<QString> sourceWords;
                for (auto it = word.globalMatch(m.source); it.hasNext();)
                    sourceWords.insert(it.next().captured());
                for (auto it = word.globalMatch(m.translation); it.hasNext();) {
                    const QString w = it.next().captured();
                    const bool mixed = std::any_of(w.begin(), w.end(), isLatin)
                        && std::any_of(w.begin(), w.end(), isCyrillic);
                    const bool lookAlike = std::all_of(w.begin(), w.end(), [&](QChar c) { return latinTwins.contains(c); })
                        && !sourceWords.contains(w);
                    if (mixed || lookAlike)
                        faults << QStringLiteral("%1: \"%2\" -> \"%3\": %4").arg(m.context, m.source, m.translation, w);
                }
            }
        }
        QVERIFY(russian > 0);
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("Latin letters in Russian words:\n  ")
                                              + faults.join(QStringLiteral("\n  "))));
    }

    // A text with a count is one numerus message with the count in it (%n):
    // the Russian translation has its three forms (one: 1, 21, 101; few: 2-4,
    // 22; many: 0, 5-20, 25), the English its two, none empty. Each form
    // that stands for more than one number shows the number, so that a text
    // chosen by a count but without it is no numerus message: Russian "one"
    // would speak of 21 things in the singular.
    void numerusForms()
    {
        QStringList faults;
        int numerus = 0;
        for (const QString& path : tsFiles()) {
            const TsFile ts = readTs(path);
            QVERIFY2(ts.error.isEmpty(), qPrintable(ts.error));
            const bool russian = ts.language.startsWith(QLatin1String("ru"));
            QVERIFY2(russian || ts.language.startsWith(QLatin1String("en")), qPrintable(ts.language));
            const int wanted = russian ? 3 : 2;
            for (const Message& m : ts.messages) {
                if (!active(m) || !m.numerus)
                    continue;
                ++numerus;
                const QString where = QStringLiteral("%1: %2: \"%3\"").arg(ts.language, m.context, m.source);
                if (!m.source.contains(QLatin1String("%n")))
                    faults << where + QStringLiteral(": the source text has no %n");
                if (m.forms.size() != wanted)
                    faults << where + QStringLiteral(": %1 forms instead of %2").arg(m.forms.size()).arg(wanted);
                for (int i = 0; i < m.forms.size(); ++i) {
                    if (m.forms[i].trimmed().isEmpty())
                        faults << where + QStringLiteral(": form %1 is empty").arg(i + 1);
                    else if ((russian || i > 0) && !m.forms[i].contains(QLatin1String("%n")))
                        faults << where + QStringLiteral(": form %1 does not show the number").arg(i + 1);
                }
            }
        }
        QVERIFY(numerus > 0);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n  ")).prepend(QStringLiteral("\n  "))));
    }

    // The compiled Russian file chooses its forms by the Russian plural
    // rules (taken from the source file's language), the English one by the
    // English rules. The translator gives the form; the number goes in later.
    void compiledNumerus_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("form");
        const QString english = QStringLiteral("%n measurements are in progress (%1).\n"
                                               "Stop them and discard them before the program closes?");
        const QString one = QStringLiteral("Идёт %n измерение (%1).\nОстановить без сохранения и закрыть программу?");
        const QString few = QStringLiteral("Идут %n измерения (%1).\nОстановить их без сохранения и закрыть программу?");
        const QString many =
            QStringLiteral("Идут %n измерений (%1).\nОстановить их без сохранения и закрыть программу?");
        QTest::newRow("en 1") << "en_US" << 1
                              << "A measurement is in progress (%1).\nStop it and discard it before the program closes?";
        QTest::newRow("en 21") << "en_US" << 21 << english;
        QTest::newRow("ru 1") << "ru_RU" << 1 << one;
        QTest::newRow("ru 3") << "ru_RU" << 3 << few;
        QTest::newRow("ru 12") << "ru_RU" << 12 << many;
        QTest::newRow("ru 31") << "ru_RU" << 31 << one;
    }

    void compiledNumerus()
    {
        QFETCH(QString, language);
        QFETCH(int, n);
        QFETCH(QString, form);
        QTranslator translator;
        QVERIFY(translator.load(QStringLiteral(":/resources/translations/Vasomer_") + language + QStringLiteral(".qm")));
        QCOMPARE(translator.translate("MeasurementGuard",
                                      "%n measurement(s) in progress (%1). Stop and discard before the program closes?",
                                      nullptr, n),
                 form);
    }

    void compiledLanguages()
    {
        QStringList languages = LanguageContext::availableLanguages();
        languages.sort();
        QCOMPARE(languages, (QStringList{"en_US", "ru_RU"}));
    }

    // The languages are looked for in the translations' own folder only: a
    // ".qm" file anywhere else in the resources would go unseen.
    void everyCompiledTranslationIsFound()
    {
        const QStringList everywhere = FileUtilities::getFilesOfType(QStringLiteral(":"), QStringLiteral("qm"), true, true);
        QVERIFY(everywhere.contains(QStringLiteral(":/resources/translations/qt/qtbase_ru_RU.qm")));
        QSet<QString> codes;
        for (const QString& path : everywhere) {
            QVERIFY2(path.startsWith(QStringLiteral(":/resources/translations/")), qPrintable(path));
            codes.insert(path.chopped(3).right(5));
        }
        QStringList walked(codes.cbegin(), codes.cend());
        walked.sort();
        QCOMPARE(LanguageContext::availableLanguages(), walked);
        // Qt's own texts, from the folder below, come with Russian.
        QCOMPARE(LanguageContext::translate(QStringLiteral("QPlatformTheme"), QStringLiteral("Cancel"),
                                            QStringLiteral("ru_RU")),
                 QStringLiteral("Отмена"));
    }

    void compiledTexts_data()
    {
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("russian");
        QTest::newRow("generic unit") << "Generic" << "mmHg" << "mmHg" << "мм.рт.ст.";
        QTest::newRow("generic marked") << "Generic" << "Cancel" << "Cancel" << "Отмена";
        QTest::newRow("class context") << "BaseVasomerDevice" << "Connected" << "Connected" << "Подключен";
        // The time scale's unit is the Cyrillic letter, as on the plots' time axis.
        QTest::newRow("time scale") << "VisualScales" << "Scale_60" << "60 s" << QStringLiteral("60 \u0441");
        QTest::newRow("time unit") << "Generic" << "s" << "s" << QStringLiteral("\u0441");
        // The heart rate beside the heart shows the unit the plots, the table
        // and the export show.
        QTest::newRow("heart rate unit") << "DimensionRR" << "BPM" << "bpm" << QStringLiteral("уд/мин");
        QTest::newRow("pulse unit") << "Generic" << "bpm" << "bpm" << QStringLiteral("уд/мин");
        // The source texts keep their spelling; the English translation is
        // spelt right.
        QTest::newRow("beginning")
            << "SuggestionsWidget" << "In the beggining the PPG should diminish to zero when rodent's tail is constricted"
            << "In the beginning the PPG should diminish to zero when rodent's tail is constricted"
            << QStringLiteral("В начале ФПГ должна снизиться до нуля, когда хвост животного пережат");
        QTest::newRow("habituate")
            << "SuggestionsWidget" << "Habitate the rodent to the procedure (in case of tail inflicted artifacts)"
            << "Habituate the rodent to the procedure (in case of tail inflicted artifacts)"
            << QStringLiteral("Приучить животное к процедуре (при артефактах от движений хвоста)");
        // A switch's state in words, as the set-default markers say it.
        QTest::newRow("switch on") << "Generic" << "true" << "on" << "включено";
        QTest::newRow("switch off") << "Generic" << "false" << "off" << "выключено";
        QTest::newRow("no pulse") << "HeartRateWidget" << "No pulse" << "No pulse" << "Нет пульса";
    }

    void compiledTexts()
    {
        QFETCH(QString, context);
        QFETCH(QString, source);
        QFETCH(QString, english);
        QFETCH(QString, russian);
        QCOMPARE(LanguageContext::translate(context, source, QStringLiteral("en_US")), english);
        QCOMPARE(LanguageContext::translate(context, source, QStringLiteral("ru_RU")), russian);
    }
};

VASOMER_TEST_GUILESS_MAIN(TestTranslations)
#include "tst_translations.moc"
