/*
 * Checks how MetaDescription turns one Qt property of an object, plus the Q_CLASSINFO entries
 * named after that property, into fields such as defaultText, flags, limits, widths and hints.
 * Described declares many properties, and each class-info entry exercises one parsing rule. The
 * fixture's describe() looks up a property index and calls set(index, &object), and then the
 * fields are read back. Later tests write through setTextValue, setValue and setDefault, and watch
 * valueChanged, which follows the property's notify signal. One Described instance serves every
 * test slot, so a test sets the member it depends on before it describes the property.
 */
#include "core/settings/metadescription.h"
#include "testsupport.h"

#include <QColor>
#include <QDateTime>
#include <QSignalSpy>
#include <QSize>

#include <stdexcept>

namespace {

// Plain properties without the settings machinery; each test reads the
// description of one of them.
class Described : public QObject
{
    Q_OBJECT
public:
    // Q_ENUM gives the meta-object an enumerator for Lang. Language's default
    // "VasomerLanguage::ru_RU" is expected to come out as "ru_RU", so the qualifier before "::" is
    // dropped.
    enum Lang { en_US, ru_RU };
    Q_ENUM(Lang)

    Q_PROPERTY(Lang Language MEMBER m_language NOTIFY changedLanguage)
    Q_CLASSINFO("LanguageDefault", "VasomerLanguage::ru_RU")
    Q_PROPERTY(Lang LanguageNoDefault MEMBER m_language)
    Q_PROPERTY(Lang LanguagePlain MEMBER m_language)
    Q_CLASSINFO("LanguagePlainDefault", "ru_RU")

    Q_PROPERTY(int EditTrueCase MEMBER m_int)
    Q_CLASSINFO("EditTrueCaseEditable", "True")
    Q_PROPERTY(int EditOne MEMBER m_int)
    Q_CLASSINFO("EditOneEditable", "1")
    Q_PROPERTY(int EditYes MEMBER m_int)
    Q_CLASSINFO("EditYesEditable", "true")

    Q_PROPERTY(int Flags MEMBER m_int)
    Q_CLASSINFO("FlagsNotVisible", "false")
    Q_CLASSINFO("FlagsNoDefault", "false")
    Q_CLASSINFO("FlagsReadOnly", "false")

    Q_PROPERTY(double Ratio MEMBER m_double)
    Q_CLASSINFO("RatioDefault", "0.2")
    Q_PROPERTY(double RatioF MEMBER m_double)
    Q_CLASSINFO("RatioFDefault", "1.5f")
    Q_PROPERTY(double RatioOverride MEMBER m_double)
    Q_CLASSINFO("RatioOverrideDefault", "1")
    Q_CLASSINFO("RatioOverrideDefaultOverride", "2")

    Q_PROPERTY(QString Quoted MEMBER m_string)
    Q_CLASSINFO("QuotedDefault", "\"\"")
    Q_PROPERTY(QString Named MEMBER m_string)
    Q_CLASSINFO("NamedDisplayName", "Shown name")
    Q_CLASSINFO("NamedDefault", "\"abc\"")

    Q_PROPERTY(QColor ColourGlobal MEMBER m_colour)
    Q_CLASSINFO("ColourGlobalDefault", "Qt::red")
    Q_PROPERTY(QColor ColourQuoted MEMBER m_colour)
    Q_CLASSINFO("ColourQuotedDefault", "QColor(\"red\")")
    Q_PROPERTY(QColor ColourHex MEMBER m_colour)
    Q_CLASSINFO("ColourHexDefault", "#12Ab34")

    Q_PROPERTY(QString Stamp MEMBER m_string)
    Q_CLASSINFO("StampDefault", "QDateTime::currentDateTime()")
    Q_PROPERTY(QString NullStamp MEMBER m_string)
    Q_CLASSINFO("NullStampDefault", "QDateTime()")
    Q_PROPERTY(QString NullDate MEMBER m_string)
    Q_CLASSINFO("NullDateDefault", "QDate()")
    Q_PROPERTY(QString FromMethod MEMBER m_string)
    Q_CLASSINFO("FromMethodDefault", "makeDefault()")
    Q_PROPERTY(QString MissingMethod MEMBER m_string)
    Q_CLASSINFO("MissingMethodDefault", "missing()")
    Q_PROPERTY(int MissingMethodInt MEMBER m_int)
    Q_CLASSINFO("MissingMethodIntDefault", "count7()")

    Q_PROPERTY(bool Bound MEMBER m_bool)
    Q_CLASSINFO("BoundVisibleBinded", "Other")
    Q_CLASSINFO("BoundVisibleBound", "X:1:2;A;!B;DebugMode:true;")

    Q_PROPERTY(QString Picked MEMBER m_string)
    Q_CLASSINFO("PickedSpecialType", "PickFile:*.csv:*.txt")
    Q_PROPERTY(QString Stretched MEMBER m_string)
    Q_CLASSINFO("StretchedSpecialType", "Stretch")

    Q_PROPERTY(double Numbers MEMBER m_double)
    Q_CLASSINFO("NumbersMinimum", "abc")
    Q_CLASSINFO("NumbersMaximum", "QPoint(3, 4)")
    Q_CLASSINFO("NumbersStep", "2.5,7")
    Q_CLASSINFO("NumbersMaxWidth", "120.9")
    Q_CLASSINFO("NumbersMinWidth", "")
    Q_CLASSINFO("NumbersPriority", "abc")
    Q_CLASSINFO("NumbersPrefix", "~")
    Q_CLASSINFO("NumbersSuffix", " mmHg")
    Q_CLASSINFO("NumbersCategory", "Pressure")
    Q_CLASSINFO("NumbersIcon", ":/icons/translate.svg")
    Q_CLASSINFO("NumbersDescription", "A text")
    Q_CLASSINFO("NumbersPlaceholder", "")
    Q_CLASSINFO("NumbersPrecision", "2")

    Q_PROPERTY(double Zero MEMBER m_double)
    Q_CLASSINFO("ZeroMinimum", "0")
    Q_CLASSINFO("ZeroPriority", "5")

    Q_PROPERTY(QSize Area MEMBER m_size)
    Q_CLASSINFO("AreaMaxWidth", "1e300")
    Q_CLASSINFO("AreaMinWidth", "-3e9")
    Q_PROPERTY(int ReadOnlyValue READ readOnlyValue)

    Q_PROPERTY(int Reset READ getReset WRITE setReset RESET resetReset NOTIFY changedReset)
    Q_CLASSINFO("ResetDefault", "3")
    Q_PROPERTY(int NoReset READ getReset WRITE setReset NOTIFY changedReset)
    Q_CLASSINFO("NoResetDefault", "3")

    Q_PROPERTY(int Throwing READ throwing WRITE setReset)

public:
    // Being Q_INVOKABLE lets the default text "makeDefault()" be resolved by calling this method,
    // so FromMethod's defaultText becomes "made". "missing()" names no such method and is kept as
    // written.
    Q_INVOKABLE QString makeDefault() const { return QStringLiteral("made"); }
    // ReadOnlyValue has only a READ accessor, so setValue on its description must return false and
    // the value stays 1.
    int readOnlyValue() const { return 1; }
    // Reset and NoReset share this getter and setter. Only Reset declares resetReset as its RESET
    // function, and that is what makes setDefault behave differently for the two.
    int getReset() const { return m_reset; }
    void setReset(int value)
    {
        // The equality guard means changedReset fires only on a real change, so spies in the
        // setDefault tests count only actual writes.
        if (m_reset == value)
            return;
        m_reset = value;
        emit changedReset(value);
    }
    // The reset value 5 differs from the declared default 3, so the tests can tell which one
    // setDefault used.
    void resetReset() { setReset(5); }
    // getValue on Throwing is expected to catch this exception, log an error line and return an
    // invalid QVariant.
    int throwing() const { throw std::runtime_error("no value"); }

    // The members are public so tests can preset state and inspect writes. m_int, m_double and
    // m_string each back several properties, so writing through one property changes what its
    // siblings read.
    Lang m_language = en_US;
    int m_int = 0;
    double m_double = 0;
    QString m_string;
    QColor m_colour;
    bool m_bool = false;
    QSize m_size;
    int m_reset = 0;

signals:
    // Language's NOTIFY signal. Emitting it by hand makes the description emit valueChanged with
    // the key text of the current value.
    void changedLanguage();
    void changedReset(int value);
};

} // namespace

// Qt Test creates one instance and runs every private slot on it, so object and all descriptions
// created by describe() persist across tests.
class TestMetaDescription : public QObject
{
    Q_OBJECT

    Described object;

    // The description is parented to the fixture, so it lives until the fixture is destroyed. An
    // unknown name aborts through qFatal instead of returning null, which a test would then
    // dereference.
    MetaDescription* describe(const char* name)
    {
        auto* description = new MetaDescription(this);
        // indexOfProperty is case-sensitive and returns an absolute index that counts QObject's
        // own properties, which is the index passed to set().
        const int index = object.metaObject()->indexOfProperty(name);
        if (index < 0)
            qFatal("no property %s", name);
        description->set(index, &object);
        return description;
    }

private slots:
    // The defaults here are: no default text (null, not empty), widths of -1 meaning unset,
    // priority at the int maximum, and the visibility flags on. The suffix is empty but not null,
    // so an unset suffix can be appended without a null check.
    void initialState()
    {
        MetaDescription description;
        QVERIFY(description.defaultText.isNull());
        QCOMPARE(description.maxWidth, -1);
        QCOMPARE(description.minWidth, -1);
        QCOMPARE(description.priority, 2147483647);
        QVERIFY(description.showDefault && description.visible && description.shown);
        QVERIFY(!description.editable && !description.readOnly && !description.hasDefault);
        QVERIFY(description.suffix.isEmpty() && !description.suffix.isNull());
    }

    // Only when a Default entry exists is the enum property reported with typeName "Enum", typeId
    // 2 and a valid enumerator. LanguageNoDefault gets neither and takes its property name as
    // displayName. LanguagePlain shows that an unqualified key is kept as it is.
    void enumDefaults()
    {
        MetaDescription* language = describe("Language");
        QCOMPARE(language->defaultText, QStringLiteral("ru_RU"));
        QCOMPARE(language->typeName, QStringLiteral("Enum"));
        QCOMPARE(language->typeId, 2);
        QVERIFY(language->hasDefault);
        QVERIFY(language->isEnumType());
        QCOMPARE(QString::fromLatin1(language->enumerator().name()), QStringLiteral("Lang"));

        MetaDescription* noDefault = describe("LanguageNoDefault");
        QVERIFY(!noDefault->hasDefault);
        QVERIFY(noDefault->typeName != QStringLiteral("Enum"));
        QVERIFY(noDefault->typeId != 2);
        QCOMPARE(noDefault->displayName, QStringLiteral("LanguageNoDefault"));

        QCOMPARE(describe("LanguagePlain")->defaultText, QStringLiteral("ru_RU"));
    }

    // Editable is accepted only for the exact lowercase text "true". "True" and "1" leave it
    // false.
    void editableOnlyForExactTrue()
    {
        QVERIFY(!describe("EditTrueCase")->editable);
        QVERIFY(!describe("EditOne")->editable);
        QVERIFY(describe("EditYes")->editable);
    }

    // NotVisible, NoDefault and ReadOnly take effect just by being present. Their text "false" is
    // ignored, so all three flags flip.
    void presenceKeysActWhatEverTheirText()
    {
        MetaDescription* flags = describe("Flags");
        QVERIFY(!flags->visible);
        QVERIFY(!flags->showDefault);
        QVERIFY(flags->readOnly);
    }

    // The rows show these rules. A trailing 'f' on a number is dropped (1.5f gives 1.5). A
    // DefaultOverride entry replaces Default (1 gives 2). Surrounding quotes are removed. Qt::red
    // and QColor("red") both become "#ff0000", while a hex literal keeps its mixed case. Null
    // QDateTime() and QDate() give empty text. An unknown call keeps its text, except that for the
    // int property "count7()" becomes "7()".
    void defaultNormalisation_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("defaultText");
        QTest::newRow("double") << "Ratio" << "0.2";
        QTest::newRow("double with suffix letter") << "RatioF" << "1.5";
        QTest::newRow("override wins") << "RatioOverride" << "2";
        QTest::newRow("quoted empty") << "Quoted" << "";
        QTest::newRow("quoted text") << "Named" << "abc";
        QTest::newRow("global colour") << "ColourGlobal" << "#ff0000";
        QTest::newRow("quoted colour") << "ColourQuoted" << "#ff0000";
        QTest::newRow("hex colour as written") << "ColourHex" << "#12Ab34";
        QTest::newRow("null date-time") << "NullStamp" << "";
        QTest::newRow("null date") << "NullDate" << "";
        QTest::newRow("invokable method") << "FromMethod" << "made";
        QTest::newRow("missing method") << "MissingMethod" << "missing()";
        QTest::newRow("missing method, number") << "MissingMethodInt" << "7()";
    }

    // The property name is converted to Latin-1 because describe() takes a C string. hasDefault
    // must hold even for rows whose normalised text is empty.
    void defaultNormalisation()
    {
        QFETCH(QString, property);
        QFETCH(QString, defaultText);
        MetaDescription* description = describe(property.toLatin1().constData());
        QVERIFY(description->hasDefault);
        QCOMPARE(description->defaultText, defaultText);
    }

    // QDateTime::currentDateTime() is evaluated when the description is built, so its text must
    // fall between clock readings taken just before and after describe().
    void currentDateTimeDefaultIsTakenAtDescription()
    {
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        MetaDescription* stamp = describe("Stamp");
        const QDateTime after = QDateTime::currentDateTime().addSecs(1);
        const QDateTime taken = QDateTime::fromString(stamp->defaultText, Qt::TextDate);
        QVERIFY2(taken.isValid(), qPrintable(stamp->defaultText));
        // Qt::TextDate keeps whole seconds only, so before loses its milliseconds. For example,
        // 10:00:04.700 minus 1 s is 10:00:03.700, trimmed to 10:00:03.000. The one-second margins
        // absorb truncation at both ends.
        QVERIFY(taken >= before.addMSecs(-before.time().msec()) && taken <= after);
    }

    // VisibleBound is split on ';'. Each item splits at its first ':', so "X:1:2" maps X to "1:2".
    // A bare "A" maps to "true", "!B" maps B to "false", and the trailing ';' leaves an empty key
    // mapped to "true".
    void displayNameAndBindings()
    {
        QCOMPARE(describe("Named")->displayName, QStringLiteral("Shown name"));
        MetaDescription* bound = describe("Bound");
        const QMap<QString, QString> expected = {
            {QStringLiteral("X"), QStringLiteral("1:2")},      {QStringLiteral("A"), QStringLiteral("true")},
            {QStringLiteral("B"), QStringLiteral("false")},    {QStringLiteral("DebugMode"), QStringLiteral("true")},
            {QString(), QStringLiteral("true")},
        };
        QCOMPARE(bound->visibleBound, expected);
    }

    // SpecialType is kept whole and also split at the first ':' into pickOption and the remaining
    // extensions. "Stretch" has no ':', so its extensions are empty. A property without the entry
    // has hasSpecialType false.
    void specialTypes()
    {
        MetaDescription* picked = describe("Picked");
        QVERIFY(picked->hasSpecialType);
        QCOMPARE(picked->specialType, QStringLiteral("PickFile:*.csv:*.txt"));
        QCOMPARE(picked->pickOption, QStringLiteral("PickFile"));
        QCOMPARE(picked->pickExtensions, QStringLiteral("*.csv:*.txt"));
        MetaDescription* stretched = describe("Stretched");
        QCOMPARE(stretched->pickOption, QStringLiteral("Stretch"));
        QVERIFY(stretched->pickExtensions.isEmpty());
        QVERIFY(!describe("Ratio")->hasSpecialType);
    }

    // Minimum "abc" does not parse, so hasMinimum stays false. Maximum "QPoint(3, 4)" and Step
    // "2.5,7" take the first number of the pair. MaxWidth 120.9 truncates to 120. Empty MinWidth
    // stays unset at -1. Priority "abc" yields 0, unlike a missing entry, which keeps the int
    // maximum. Description and Precision end up in hints, but the empty Placeholder does not.
    void numbersAndTexts()
    {
        MetaDescription* numbers = describe("Numbers");
        QVERIFY(!numbers->hasMinimum);
        QVERIFY(numbers->hasMaximum);
        QCOMPARE(numbers->maximum, 3.0);
        QVERIFY(numbers->hasStep);
        QCOMPARE(numbers->step, 2.5);
        QVERIFY(numbers->hasMaxWidth);
        QCOMPARE(numbers->maxWidth, 120);
        QVERIFY(!numbers->hasMinWidth);
        QCOMPARE(numbers->minWidth, -1);
        QCOMPARE(numbers->priority, 0);
        QCOMPARE(numbers->prefix, QStringLiteral("~"));
        QCOMPARE(numbers->suffix, QStringLiteral(" mmHg"));
        QCOMPARE(numbers->category, QStringLiteral("Pressure"));
        QCOMPARE(numbers->icon, QStringLiteral(":/icons/translate.svg"));
        const QMap<QString, QString> hints = {{QStringLiteral("Description"), QStringLiteral("A text")},
                                              {QStringLiteral("Precision"), QStringLiteral("2")}};
        QCOMPARE(numbers->hints, hints);

        // A Minimum of "0" still counts as present. getClassInfo returns a null string for an
        // absent entry. clinfo only builds the full key, property name plus suffix ("ZeroIcon").
        // clindex returns -1 when that key is not declared.
        MetaDescription* zero = describe("Zero");
        QVERIFY(zero->hasMinimum);
        QCOMPARE(zero->minimum, 0.0);
        QCOMPARE(zero->priority, 5);
        QVERIFY(zero->category.isNull());
        QVERIFY(zero->getClassInfo(QStringLiteral("Icon")).isNull());
        QCOMPARE(zero->clinfo(QStringLiteral("Icon")), QStringLiteral("ZeroIcon"));
        QCOMPARE(zero->clindex(QStringLiteral("Icon")), -1);
        QVERIFY(zero->clindex(QStringLiteral("Minimum")) >= 0);
        QCOMPARE(describe("Ratio")->priority, 2147483647);
    }

    // 1e300 and -3e9 lie outside the int range (-3e9 is below -2147483648), so both widths are
    // rejected and keep -1 instead of overflowing.
    void widthsBeyondIntAreRefused()
    {
        MetaDescription* area = describe("Area");
        QVERIFY(!area->hasMaxWidth);
        QCOMPARE(area->maxWidth, -1);
        QVERIFY(!area->hasMinWidth);
        QCOMPARE(area->minWidth, -1);
    }

    // An optional type name and parentheses, a comma-separated pair, spaces and an 'f' suffix are
    // all accepted. A semicolon or a third part fails and leaves both outputs at their starting
    // -1. A non-numeric part still succeeds and yields 0.
    void parsePointOrSize_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::newRow("size") << "QSize(640, 480)" << true << 640.0 << 480.0;
        QTest::newRow("bare") << "640,480" << true << 640.0 << 480.0;
        QTest::newRow("float suffix") << "1.5f, 2" << true << 1.5 << 2.0;
        QTest::newRow("pointf") << "QPointF(1.5, -2)" << true << 1.5 << -2.0;
        QTest::newRow("semicolon") << "640;480" << false << -1.0 << -1.0;
        QTest::newRow("three") << "1,2,3" << false << -1.0 << -1.0;
        QTest::newRow("no number") << "x,2" << true << 0.0 << 2.0;
    }

    void parsePointOrSize()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, a);
        QFETCH(double, b);
        double x = -1;
        double y = -1;
        QCOMPARE(MetaDescription::parsePointOrSize(text, x, y), ok);
        QCOMPARE(x, a);
        QCOMPARE(y, b);
    }

    // A QSize property needs two numbers, so "10" alone is refused and the earlier 10x20 stays.
    // Enum text must match a key, so "xx" is refused. getValue on the enum converts back to key
    // text.
    void textValues()
    {
        MetaDescription* area = describe("Area");
        QVERIFY(area->setTextValue(QStringLiteral("10, 20")));
        QCOMPARE(object.m_size, QSize(10, 20));
        QVERIFY(!area->setTextValue(QStringLiteral("10")));
        QCOMPARE(object.m_size, QSize(10, 20));

        MetaDescription* language = describe("Language");
        QVERIFY(language->setTextValue(QStringLiteral("ru_RU")));
        QCOMPARE(object.m_language, Described::ru_RU);
        QVERIFY(!language->setTextValue(QStringLiteral("xx")));
        QCOMPARE(object.m_language, Described::ru_RU);
        QVERIFY(language->setValue(QStringLiteral("en_US")));
        QCOMPARE(language->getValue().toString(), QStringLiteral("en_US"));

        MetaDescription* readOnly = describe("ReadOnlyValue");
        QVERIFY(!readOnly->setValue(5));
        QCOMPARE(readOnly->getValue().toInt(), 1);
    }

    // Writing the member directly emits nothing. Only the manual emit of the NOTIFY signal reaches
    // the spy, once, carrying "en_US".
    void valueChangedFollowsTheNotifySignal()
    {
        MetaDescription* language = describe("Language");
        QSignalSpy spy(language, &AbstractMetaDescription::valueChanged);
        object.m_language = Described::en_US;
        emit object.changedLanguage();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("en_US"));
    }

    // m_reset is set to 1 before describing so the reset to 5 is a real change. setDefault calls
    // the RESET function and then reports the resulting value "5" as defaultText in place of the
    // declared "3". The count is checked with >= because the number of emissions per change is not
    // fixed by this test.
    void setDefaultTakesTheResetValue()
    {
        object.m_reset = 1;
        MetaDescription* reset = describe("Reset");
        QCOMPARE(reset->defaultText, QStringLiteral("3"));
        QSignalSpy spy(reset, &AbstractMetaDescription::valueChanged);
        reset->setDefault();
        QCOMPARE(reset->defaultText, QStringLiteral("5"));
        QCOMPARE(object.m_reset, 5);
        QVERIFY(spy.count() >= 1);
        QCOMPARE(spy.last().at(0).toInt(), 5);
    }

    // Without a RESET function, setDefault writes the declared "3" and leaves defaultText
    // unchanged.
    void setDefaultWithoutResetKeepsTheDeclaredDefault()
    {
        object.m_reset = 1;
        MetaDescription* noReset = describe("NoReset");
        noReset->setDefault();
        QCOMPARE(noReset->defaultText, QStringLiteral("3"));
        QCOMPARE(object.m_reset, 3);
    }

    // Area has no Default entry, so setDefault must neither write nor emit valueChanged.
    void setDefaultWithoutDefaultDoesNothing()
    {
        object.m_size = QSize(1, 1);
        MetaDescription* area = describe("Area");
        QSignalSpy spy(area, &AbstractMetaDescription::valueChanged);
        area->setDefault();
        QCOMPARE(object.m_size, QSize(1, 1));
        QCOMPARE(spy.count(), 0);
    }

    // ignoreMessage also makes the debug line a requirement: the test fails if getValue does not
    // print it.
    void readerExceptionGivesAnInvalidValue()
    {
        MetaDescription* throwing = describe("Throwing");
        QTest::ignoreMessage(QtDebugMsg, "ERROR getValue of \"Throwing\"");
        QVERIFY(!throwing->getValue().isValid());
    }

    // CustomMetaDescription has no object behind it and keeps the value itself. isEnumType follows
    // whether enumKeys is non-empty, yet enumerator() stays invalid. setTextValue stores "abc"
    // without checking it against the keys. setDefault does nothing until hasDefault is set and
    // then copies defaultText. None of these calls, including valueChangedSlot, emits
    // valueChanged.
    void customDescription()
    {
        CustomMetaDescription custom;
        QVERIFY(!custom.getValue().isValid());
        QVERIFY(!custom.isEnumType());
        custom.enumKeys = QStringList{QStringLiteral("en_US"), QStringLiteral("ru_RU")};
        QVERIFY(custom.isEnumType());
        QVERIFY(!custom.enumerator().isValid());
        QSignalSpy spy(&custom, &AbstractMetaDescription::valueChanged);
        QVERIFY(custom.setValue(5));
        QCOMPARE(custom.getValue().toInt(), 5);
        QVERIFY(custom.setTextValue(QStringLiteral("abc")));
        QCOMPARE(custom.getValue().toString(), QStringLiteral("abc"));
        custom.setDefault();
        QCOMPARE(custom.getValue().toString(), QStringLiteral("abc"));
        custom.hasDefault = true;
        custom.defaultText = QStringLiteral("ru_RU");
        custom.setDefault();
        QCOMPARE(custom.getValue().toString(), QStringLiteral("ru_RU"));
        custom.valueChangedSlot();
        QCOMPARE(spy.count(), 0);
    }
};

// The .moc include after this macro supplies the meta-object code for Described and the fixture,
// both declared in this source file.
VASOMER_TEST_GUILESS_MAIN(TestMetaDescription)
#include "tst_metadescription.moc"
