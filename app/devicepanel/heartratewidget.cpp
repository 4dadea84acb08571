#include "app/devicepanel/heartratewidget.h"

#include "widgets/controls/uihelper.h"
#include "widgets/helpers/mediahelper.h"
#include "widgets/theme/stylehelper.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>

namespace {

constexpr int HeartPage = 0;
constexpr int HeartOffPage = 1;

// `name`: what a screen reader says of the drawing; the crossed-out heart
// stands beside no number and alone tells that no pulse is found.
QLabel* heartIcon(const QList<QString>& candidates, const QString& name)
{
    const QString path = UIHelper::findValidResource(candidates);
    QLabel* label = UIHelper::GenerateIconWidget(MediaHelper::icon(path), 24, 24);
    label->setAccessibleName(name);
    // The drawings are dark grey: on a dark panel they would all but vanish,
    // so they turn white with the theme.
    if (!path.isEmpty() && StyleHelper::Instance())
        StyleHelper::Instance()->setLabelIcon(label, path, QStringLiteral("#FFF"));
    return label;
}

// The rate's label asks for the room of the widest rate it shows, with its
// unit, whatever it shows now: a panel lays out its strip once for the
// whole measurement, and a rate that arrives later must not be cut.
class RateLabel : public QLabel
{
public:
    QSize minimumSizeHint() const override
    {
        const QSize shown = QLabel::minimumSizeHint();
        const QFontMetrics metrics = fontMetrics();
        int digit = 0;
        for (char c = '0'; c <= '9'; ++c)
            digit = qMax(digit, metrics.horizontalAdvance(QLatin1Char(c)));
        const QString unit = QLatin1Char(' ') + QCoreApplication::translate("DimensionRR", "BPM");
        const QMargins margins = contentsMargins();
        const int widest = WidestRateDigits * digit + metrics.horizontalAdvance(unit) + 2 * margin() + margins.left()
                           + margins.right();
        return {qMax(shown.width(), widest), shown.height()};
    }
    QSize sizeHint() const override { return minimumSizeHint().expandedTo(QLabel::sizeHint()); }

private:
    // A rodent's heart beats at most 900 times a minute (the analysis
    // accepts no faster beat).
    static constexpr int WidestRateDigits = 3;
};

} // namespace

HeartRateWidget::HeartRateWidget(QWidget* parent) : QWidget(parent)
{
    setContentsMargins(0, 0, 0, 0);
    m_text = new RateLabel;
    m_text->setObjectName(QStringLiteral("heartRateText"));
    m_icons = new QStackedWidget;
    m_icons->setObjectName(QStringLiteral("heartRateIcon"));
    m_icons->addWidget(heartIcon({QStringLiteral(":/Images/heart.svg"), QStringLiteral(":/resources/images/heart.svg"),
                                  QStringLiteral(":/ECG/heart.svg")},
                                 tr("Heart rate")));
    m_icons->addWidget(heartIcon({QStringLiteral(":/Images/heart-off.svg"),
                                  QStringLiteral(":/resources/images/heart-off.svg"),
                                  QStringLiteral(":/ECG/heart-gray.svg")},
                                 tr("No pulse")));
    m_icons->setFixedSize(24, 24);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The heart stands close to its number; the room goes to the unit.
    layout->setSpacing(3);
    layout->addWidget(m_icons, 0, Qt::AlignVCenter);
    layout->addWidget(m_text, 100, Qt::AlignLeft);
    setHeartRate(0);
}

void HeartRateWidget::setHeartRate(int heartRateBPM)
{
    if (heartRateBPM < 1) {
        m_text->clear();
        m_icons->setCurrentIndex(HeartOffPage);
        return;
    }
    m_text->setText(QString::number(heartRateBPM) + QLatin1Char(' ')
                    + QCoreApplication::translate("DimensionRR", "BPM"));
    m_icons->setCurrentIndex(HeartPage);
}
