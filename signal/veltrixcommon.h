#pragma once

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

// EEG vocabulary shared by the signal layer: rhythm names, symbols and
// colours, and the two derived indices. Each constant is defined once here and
// built after the constants it is made from.

inline const QString ColorGreenText = QStringLiteral("#7C2");
inline const QColor ColorGreen = QColor(ColorGreenText);
inline const QString ColorRedText = QStringLiteral("#C30");
inline const QColor ColorRed = QColor(ColorRedText);

inline const QString SmrName = QStringLiteral("smr");
inline const QString SmrVariable = SmrName + QStringLiteral("1");
inline const QString SmrColorText = QStringLiteral("#d2810d");
inline const QColor SmrColor = QColor(SmrColorText);
inline const QList<QString> SmrChannels{QStringLiteral("T3"), QStringLiteral("T4"),
                                        QStringLiteral("C3"), QStringLiteral("C4")};
inline const QString SmrFormula = QString::number(10.0) + QStringLiteral("*") + SmrVariable;

inline const QString AttentionName = QStringLiteral("attention");
inline const QString AttentionColorText = QStringLiteral("#811fe3");
inline const QColor AttentionColor = QColor(AttentionColorText);
inline const QString AttentionBetaVariable = QStringLiteral("a_beta1");
inline const QList<QString> AttentionBetaChannels{QStringLiteral("F3"), QStringLiteral("F4"),
                                                  QStringLiteral("Fp1"), QStringLiteral("Fp2")};
inline const QString AttentionThetaVariable = QStringLiteral("a_theta_f");
inline const QList<QString> AttentionThetaChannels{QStringLiteral("F3"), QStringLiteral("F4"),
                                                   QStringLiteral("Fp1"), QStringLiteral("Fp2")};
inline const QString AttentionFormula = QStringLiteral("Math.min(100, 100*") + AttentionBetaVariable
    + QStringLiteral("/") + AttentionThetaVariable + QStringLiteral(")");

inline const QString AlphaName = QStringLiteral("alpha");
inline const QString AlphaSymbol = QString::fromUtf8("\xCE\xB1"); // α
inline const QString AlphaColorText = QStringLiteral("#7C2");
inline const QColor AlphaColor = QColor(AlphaColorText);

inline const QString BetaName = QStringLiteral("beta");
inline const QString BetaSymbol = QString::fromUtf8("\xCE\xB2"); // β
inline const QString BetaColorText = QStringLiteral("#C21");
inline const QColor BetaColor = QColor(BetaColorText);

inline const QString DeltaName = QStringLiteral("delta");
inline const QString DeltaSymbol = QString::fromUtf8("\xCE\xB4"); // δ
inline const QString DeltaColorText = QStringLiteral("#657");
inline const QColor DeltaColor = QColor(DeltaColorText);

inline const QString GammaName = QStringLiteral("gamma");
inline const QString GammaSymbol = QString::fromUtf8("\xCE\xB3"); // γ
inline const QString GammaColorText = QStringLiteral("#EB0");
inline const QColor GammaColor = QColor(GammaColorText);

inline const QString ThetaName = QStringLiteral("theta");
inline const QString ThetaSymbol = QString::fromUtf8("\xCE\xB8"); // θ
inline const QString ThetaColorText = QStringLiteral("#28D");
inline const QColor ThetaColor = QColor(ThetaColorText);

inline const QString MuName = QStringLiteral("mu");
inline const QString MuSymbol = QString::fromUtf8("\xCE\xBC"); // μ
inline const QString MuColorText = QStringLiteral("#7BF");
inline const QColor MuColor = QColor(MuColorText);

// One rhythm band.
struct RhythmRef
{
    QString name;
    QString symbol;
    QString colorText;
    QColor color;
    float from = 0.0f;
    float to = 0.0f;

    RhythmRef() = default;
    RhythmRef(QString name, QString symbol, float fromHz, float toHz, QString colour);
};

// Rhythm details for programs sharing this library; nothing here reads them.
struct RhythmInfo
{
    qint32 id = 0;
    qint32 channel = 0;
    qint32 from = 0;
    qint32 to = 0;
    QString text;
    float scale = 10.0f;
};

// One sample of the standard rhythms' values, -1 where not measured, with its
// time stamp.
struct StandardRhythmSample
{
    float alpha = -1.0f;
    float beta = -1.0f;
    float gamma = -1.0f;
    float delta = -1.0f;
    float theta = -1.0f;
    float mu = -1.0f;
    qint64 timestamp = 0;
};

class VeltrixCommon : public QObject
{
    Q_OBJECT
public:
    explicit VeltrixCommon(QObject* parent = nullptr);

    // Alpha, beta, gamma, delta and theta, in that order.
    static QList<RhythmRef> StandardRhythms();
    // True when the folder exists or could be made, with all missing parents.
    static bool CreateDirIfNotExists(QString path);
    static QString dateTimeFileString(QDateTime dateTime = QDateTime(), bool withMilliseconds = false);
    static QString timeToText(double seconds, bool withMilliseconds = false);
};
