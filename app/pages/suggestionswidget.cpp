#include "app/pages/suggestionswidget.h"

#include "widgets/controls/zscrollviewer.h"
#include "widgets/controls/zstackpanel.h"
#include "widgets/theme/stylehelper.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QHash>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <QPaintEvent>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QTextDocument>
#include <QtEndian>
#include <QThreadPool>
#include <QUrl>
#include <QtMath>
#include <QVBoxLayout>
#include <QWaitCondition>

#include <functional>
#include <utility>

namespace {

// The size a picture file states, read from its header alone: a PNG file's
// without asking the image readers, whose first use looks through every
// image plugin.
QSize pictureSize(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray head = file.read(24);
    if (head.size() == 24 && head.startsWith("\x89PNG\r\n\x1a\n") && head.mid(12, 4) == "IHDR")
        return {int(qFromBigEndian<quint32>(head.constData() + 16)),
                int(qFromBigEndian<quint32>(head.constData() + 20))};
    file.close();
    return QImageReader(path).size();
}

// A picture at the width it is shown, with the height that keeps its
// proportions: with both in the tag the text is laid out without the
// picture. Only the header of the file is read here; the picture itself is
// decoded when it is first drawn.
QString image(const QString& path, int width)
{
    const QSize size = pictureSize(path);
    const int height = size.isEmpty() ? width : qRound(width * qreal(size.height()) / size.width());
    return QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%3\">").arg(path).arg(width).arg(height);
}

constexpr int ColumnWidth = 370;
constexpr int WidestPicture = 200;

// The safety warnings in the theme's warning red, which reads at 4.5:1 or
// more on the column's panel in both themes.
QString warningStart()
{
    const QColor red = StyleHelper::ThemeColor(QStringLiteral("--z-warning-text"), QColor(0x992200));
    return QStringLiteral("<br><strong style=\"color: %1\">").arg(red.name());
}

// Numbered rows restart at 1 for each table.
class RowCounter
{
public:
    QString row(const QString& text)
    {
        ++m_count;
        return QStringLiteral("<tr><td>") + QString::number(m_count) + QStringLiteral(") </td><td>") + text
            + QStringLiteral("</td></tr>");
    }
    void restart() { m_count = 0; }

private:
    int m_count = 0;
};

// The text with its pictures shown, or with each said in words in its place
// for assistive technology, which would otherwise meet an object
// replacement character.
enum class PictureForm { Shown, Described };

// The text's pictures, in the order it shows them, each with its width in
// the text and what a screen reader hears in its place.
struct TextPicture
{
    const char* file;
    int width;
    const char* description;
};

enum TextPictureIndex { RightPlacement, WrongPlacement, GoodPpg, FlatPpg, MovedPpg, UnevenPpg, ValidExperiment };

constexpr TextPicture TextPictures[] = {
    {"valid-placement.png", 150,
     QT_TRANSLATE_NOOP("SuggestionsWidget", "Picture: right placement, the cuff near the base of the tail and the "
                                            "sensor after it, toward the tip.")},
    {"invalid-placement.png", 150,
     QT_TRANSLATE_NOOP("SuggestionsWidget", "Picture: wrong placement, the sensor near the base of the tail and the "
                                            "cuff after it, toward the tip.")},
    {"ppg-valid.png", 50,
     QT_TRANSLATE_NOOP("SuggestionsWidget", "Picture: a good PPG signal, even pulses of the same height.")},
    {"ppg-invalid-1.png", 50,
     QT_TRANSLATE_NOOP("SuggestionsWidget", "Picture: a bad PPG signal, nearly flat, the pulses hardly seen.")},
    {"ppg-invalid-2.png", 50,
     QT_TRANSLATE_NOOP("SuggestionsWidget", "Picture: a bad PPG signal, large swings of a movement among the pulses.")},
    {"ppg-invalid-3.png", 50,
     QT_TRANSLATE_NOOP("SuggestionsWidget", "Picture: a bad PPG signal, pulses of uneven height and shape.")},
    {"valid-experiment.png", 200,
     QT_TRANSLATE_NOOP("SuggestionsWidget",
                       "Picture: a valid experiment. The pressure rises quickly, holds, then falls steadily; the PPG "
                       "stays flat while the cuff constricts the tail, begins to rise at the systolic point (red "
                       "line) and reaches a plateau at the diastolic point (green line).")},
};

QString picturePath(const TextPicture& picture)
{
    return QStringLiteral(":/resources/images/docs/") + QLatin1String(picture.file);
}

QString picture(PictureForm form, TextPictureIndex index)
{
    const TextPicture& entry = TextPictures[index];
    if (form == PictureForm::Described)
        return SuggestionsWidget::tr(entry.description).toHtmlEscaped();
    return image(picturePath(entry), entry.width);
}

QStringList picturePaths()
{
    QStringList paths;
    for (const TextPicture& entry : TextPictures)
        paths << picturePath(entry);
    return paths;
}

QString buildText(PictureForm form)
{
    const QString rightPlacement = picture(form, RightPlacement);
    const QString wrongPlacement = picture(form, WrongPlacement);
    const QString goodPpg = picture(form, GoodPpg);
    const QString flatPpg = picture(form, FlatPpg);
    const QString movedPpg = picture(form, MovedPpg);
    const QString unevenPpg = picture(form, UnevenPpg);
    const QString validExperiment = picture(form, ValidExperiment);
    QStringList pieces;
    RowCounter rows;

    pieces << QStringLiteral("<strong>") + SuggestionsWidget::tr("Before conducting an experiment:")
                  + QStringLiteral("</strong><br>") + rightPlacement + QStringLiteral(" ") + wrongPlacement;
    pieces << QStringLiteral("<table border=0>");
    pieces << rows.row(SuggestionsWidget::tr("Heat the rodent properly for at least 10 minutes") + warningStart()
                       + SuggestionsWidget::tr("Do not place rodent's tail on the heating platform.")
                       + QStringLiteral("<br>")
                       + SuggestionsWidget::tr(
                           "Do not heat the rodent more than 20-30 minutes to avoid thermal shock.")
                       + QStringLiteral("</strong></br>"));
    pieces << rows.row(SuggestionsWidget::tr("Choose the corresponding cuff size"));
    pieces << rows.row(SuggestionsWidget::tr("Check the cuff's tidiness"));
    pieces << rows.row(SuggestionsWidget::tr("Choose the corresponding silicone insert for the sensor"));
    pieces << rows.row(SuggestionsWidget::tr("Firmly place the cuff and then the sensor onto rodent's tail"));
    pieces << rows.row(SuggestionsWidget::tr("'Turn on' the device (without measurement)") + QStringLiteral(" - ")
                       + SuggestionsWidget::tr("the PPG signal should be stable, otherwise heat the rodent or "
                                               "check sensor's position.")
                       + warningStart()
                       + SuggestionsWidget::tr(
                           "Do not start the actual experiment, until the PPG signal is stable in amplitude!")
                       + QStringLiteral("</strong>"))
                  + QStringLiteral("<div>") + goodPpg + QStringLiteral(" ") + flatPpg + QStringLiteral(" ") + movedPpg
                  + QStringLiteral(" ") + unevenPpg + QStringLiteral(" </div>");
    pieces << rows.row(SuggestionsWidget::tr("When the PPG signal is stable, press 'Measure'"));
    pieces << QStringLiteral("</table><br>");
    rows.restart();

    pieces << QStringLiteral("<br><strong>") + SuggestionsWidget::tr("During a common experiment:")
                  + QStringLiteral("</strong><br>") + validExperiment;
    pieces << QStringLiteral("<table border=0>");
    pieces << rows.row(SuggestionsWidget::tr(
        "In the beggining the PPG should diminish to zero when rodent's tail is constricted"));
    pieces << rows.row(SuggestionsWidget::tr("When the pressure lowers down - the PPG amplitude should begin to "
                                             "rise (this is the systolic pressure point)"));
    pieces << rows.row(SuggestionsWidget::tr("After a while the PPG amplitude should go to a plateau (the "
                                             "inflection point is the diastolic pressure)"));
    pieces << QStringLiteral("</table>");
    pieces << QStringLiteral("<br>");
    pieces << QString();
    rows.restart();

    pieces << QStringLiteral("<br><strong>")
                  + SuggestionsWidget::tr("If the experiment is not as described above - it is invalid. Try:")
                  + QStringLiteral("</strong>");
    pieces << QStringLiteral("<table border=0>");
    pieces << rows.row(SuggestionsWidget::tr("Heating the rodent if the PPG amplitude is low"));
    pieces << rows.row(
        SuggestionsWidget::tr("Habitate the rodent to the procedure (in case of tail inflicted artifacts)"));
    pieces << rows.row(SuggestionsWidget::tr("Slightly move the cuff and sensor along the tail if the tail is not "
                                             "being constricted (the bones could protect the tail's blood "
                                             "vessel)"));
    pieces << QStringLiteral("</table>");
    return pieces.join(QLatin1Char(' '));
}

// What assistive technology reads of the text: its words, the pictures
// described in theirs.
QString heardText()
{
    QTextDocument document;
    document.setHtml(buildText(PictureForm::Described));
    return document.toPlainText();
}

// The column's pictures, each decoded once in the run, on a thread of the
// pool, from the moment the first column is made: decoding them takes about
// as long as all the rest of the window's first frame, and they are drawn
// last. Whoever needs a picture first waits for it, or decodes it at once
// where the pool has not started on it yet.
class Pictures
{
public:
    // Starts decoding those of the pictures not started yet, in this order.
    void prepare(const QStringList& paths)
    {
        QStringList started;
        {
            QMutexLocker lock(&m_mutex);
            for (const QString& path : paths)
                if (!m_entries.contains(path)) {
                    m_entries.insert(path, {});
                    started << path;
                }
        }
        if (!started.isEmpty())
            QThreadPool::globalInstance()->start([this, started] {
                for (const QString& path : started)
                    decodeUnlessTaken(path);
            });
    }

    // The picture, ready to be drawn; a null image when it cannot be read.
    QImage take(const QString& path)
    {
        QMutexLocker lock(&m_mutex);
        auto entry = m_entries.find(path);
        if (entry == m_entries.end())
            entry = m_entries.insert(path, {});
        if (entry->state == State::Waiting) {
            lock.unlock();
            decodeUnlessTaken(path);
            lock.relock();
        }
        while (m_entries.value(path).state != State::Done)
            m_decoded.wait(&m_mutex);
        return m_entries.value(path).image;
    }

private:
    enum class State { Waiting, Decoding, Done };
    struct Entry
    {
        State state = State::Waiting;
        QImage image;
    };

    static bool opaque(const QImage& image)
    {
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(line[x]) != 255)
                    return false;
        }
        return true;
    }

    void decodeUnlessTaken(const QString& path)
    {
        {
            QMutexLocker lock(&m_mutex);
            Entry& entry = m_entries[path];
            if (entry.state != State::Waiting)
                return;
            entry.state = State::Decoding;
        }
        // In the form a pixmap of the screen keeps, so that making one is a
        // copy: without alpha where every pixel is opaque, as a pixmap would
        // find by looking at each of them.
        QImage image = QImageReader(path).read().convertToFormat(QImage::Format_ARGB32);
        image = image.convertToFormat(opaque(image) ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
        QMutexLocker lock(&m_mutex);
        Entry& entry = m_entries[path];
        entry.image = std::move(image);
        entry.state = State::Done;
        m_decoded.wakeAll();
    }

    QMutex m_mutex;
    QWaitCondition m_decoded;
    QHash<QString, Entry> m_entries;
};

Q_GLOBAL_STATIC(Pictures, pictures)

// The text's document, which takes its pictures from those decoded for the
// column and keeps them as long as it lives: a new text (for a new theme)
// takes them from there again.
class ColumnDocument : public QTextDocument
{
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int type, const QUrl& name) override
    {
        if (type != QTextDocument::ImageResource)
            return QTextDocument::loadResource(type, name);
        auto known = m_pictures.constFind(name);
        if (known == m_pictures.cend()) {
            // A resource path (":/...") makes no valid URL; its path is kept.
            QString path = name.path();
            if (name.scheme() == QLatin1String("qrc"))
                path.prepend(QLatin1Char(':'));
            else if (name.isLocalFile())
                path = name.toLocalFile();
            known = m_pictures.insert(name, QPixmap::fromImage(pictures()->take(path)));
        }
        return *known;
    }

private:
    QHash<QUrl, QPixmap> m_pictures;
};

} // namespace

// The advice text in its column. A word-wrapping QLabel lays its whole
// document out at several widths to find its size hints, twice for every
// height it is asked for (at that width, then back at its own) and once more
// before it paints; for this long text with pictures that was most of the
// experiment page's start-up. This label keeps QLabel's text, look and
// accessibility but measures and paints a document of its own, laid out once
// for each width, and remembers the heights it was asked for until its text,
// font or style changes. It is at least as wide as its widest picture and no
// wider than the room its column has beside the scroll bar, so the column
// lays the text out at that one width, whether the scroll bar shows or not.
// The document is made on the first question about the label's height or
// its first paint: a column that stays hidden is never asked.
class SuggestionsWidget::TextLabel : public QLabel
{
public:
    // `room`: the width the column has for the label, asked when the label
    // is first measured and again after a change of its font or style.
    TextLabel(std::function<int()> room, int minimumWidth, QWidget* parent)
        : QLabel(parent)
        , m_room(std::move(room))
        , m_minimumWidth(minimumWidth)
    {
        setWordWrap(true);
        setTextFormat(Qt::RichText);
        // Nothing in the text is for the mouse; QLabel's own document is
        // then never laid out.
        setTextInteractionFlags(Qt::NoTextInteraction);
        // Never given more than its room: each other width would be one
        // more layout of the whole text.
        QSizePolicy policy(QSizePolicy::Maximum, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    // The only way to change the text: QLabel::setText would leave the
    // document behind. `heard` is what assistive technology reads instead.
    void setColumnText(const QString& text, const QString& heard)
    {
        setText(text);
        setAccessibleName(heard);
        forget();
    }

    QSize sizeHint() const override
    {
        if (m_preferredWidth < 0)
            m_preferredWidth = qMax(m_room(), m_minimumWidth);
        return {m_preferredWidth, heightForWidth(m_preferredWidth)};
    }
    QSize minimumSizeHint() const override { return {m_minimumWidth, fontMetrics().lineSpacing()}; }

    int heightForWidth(int width) const override
    {
        auto known = m_heights.constFind(width);
        if (known == m_heights.cend()) {
            const QTextDocument& document = laidOutAt(width - horizontalRoom());
            const QMargins margins = contentsMargins();
            const int height = qCeil(document.size().height()) + margins.top() + margins.bottom() + 2 * margin();
            known = m_heights.insert(width, height);
        }
        return *known;
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QFrame::paintEvent(event);
        QRect room = contentsRect().adjusted(margin() + indentation(), margin(), -margin(), -margin());
        QTextDocument& document = laidOutAt(room.width());
        const int height = qCeil(document.size().height());
        if (alignment() & Qt::AlignVCenter)
            room.setTop(room.top() + (room.height() - height) / 2);
        else if (alignment() & Qt::AlignBottom)
            room.setTop(room.bottom() - height);

        QAbstractTextDocumentLayout::PaintContext context;
        context.palette = palette();
        if (foregroundRole() != QPalette::Text && isEnabled())
            context.palette.setColor(QPalette::Text, context.palette.color(foregroundRole()));
        context.clip = QRectF(event->rect().translated(-room.topLeft()));
        QPainter painter(this);
        painter.translate(room.topLeft());
        painter.setClipRect(context.clip);
        document.documentLayout()->draw(&painter, context);
    }

    void changeEvent(QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::FontChange:
        case QEvent::ApplicationFontChange:
            if (m_document)
                m_document->setDefaultFont(font());
            forget();
            break;
        case QEvent::StyleChange:
        case QEvent::ContentsRectChange:
        case QEvent::LayoutDirectionChange:
            forget();
            break;
        default:
            break;
        }
        QLabel::changeEvent(event);
    }

private:
    // QLabel's indent: none without a frame, half an "x" with one.
    int indentation() const
    {
        if (indent() >= 0)
            return indent();
        return frameWidth() > 0 ? fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 : 0;
    }
    int horizontalRoom() const
    {
        const QMargins margins = contentsMargins();
        return margins.left() + margins.right() + 2 * margin() + indentation();
    }

    // The document of the label's text, made or brought up to date, laid out
    // at the width. A document is laid out anew whenever its width is set,
    // even to the width it has, and when its text is set: the width goes
    // first, so that new text is laid out once.
    QTextDocument& laidOutAt(int textWidth) const
    {
        textWidth = qMax(textWidth, 0);
        if (!m_document) {
            m_document = new ColumnDocument(const_cast<TextLabel*>(this));
            m_document->setUndoRedoEnabled(false);
            m_document->setDocumentMargin(0);
            QTextOption option = m_document->defaultTextOption();
            option.setWrapMode(QTextOption::WordWrap);
            m_document->setDefaultTextOption(option);
            m_document->setDefaultFont(font());
        }
        if (m_document->textWidth() != textWidth)
            m_document->setTextWidth(textWidth);
        if (m_documentText != text()) {
            m_documentText = text();
            m_document->setHtml(m_documentText);
        }
        return *m_document;
    }
    void forget()
    {
        m_heights.clear();
        m_preferredWidth = -1;
        updateGeometry();
    }

    const std::function<int()> m_room;
    const int m_minimumWidth;
    mutable int m_preferredWidth = -1; // the room, once asked
    mutable QTextDocument* m_document = nullptr; // a child, made on first need
    mutable QString m_documentText; // the text it holds
    mutable QHash<int, int> m_heights;
};

// Everything is made in its place: a widget moved to a new parent is styled
// again with all it holds.
SuggestionsWidget::SuggestionsWidget(QWidget* parent)
    : QWidget(parent)
{
    pictures()->prepare(picturePaths());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* scroll = new ZScrollViewer(Qt::Vertical, this);
    scroll->setFixedWidth(ColumnWidth);
    layout->addWidget(scroll);
    // The column holds text alone: it keeps its Tab stop, from which the
    // keys scroll it, and says what it is.
    scroll->getScrollArea()->setAccessibleName(QCoreApplication::translate("Generic", "Suggestions"));

    ZStackPanel* stack = scroll->getStackPanel();
    auto* panel = new QWidget(stack);
    StyleHelper::Instance()->setStyledBackground(panel, QStringLiteral("--z-panel-bg"));
    auto* panelLayout = new QHBoxLayout(panel);
    // The room beside the scroll bar: the column less the area's frame, its
    // scroll bar and the margins around the text.
    const auto room = [scroll, stack, panel, panelLayout] {
        const QScrollArea* area = scroll->getScrollArea();
        const QMargins margins = stack->padding() + panel->contentsMargins() + panelLayout->contentsMargins();
        return ColumnWidth - 2 * area->frameWidth() - area->verticalScrollBar()->sizeHint().width()
            - margins.left() - margins.right();
    };
    m_text = new TextLabel(room, WidestPicture, panel);
    panelLayout->addWidget(m_text);
    panelLayout->addStretch(1);
    scroll->add(panel);
    // The warnings' red follows the theme; a text not built yet is built in
    // the theme of its time.
    TextLabel* text = m_text;
    StyleHelper::Link(
        this,
        [text] {
            if (!text->text().isEmpty())
                text->setColumnText(buildText(PictureForm::Shown), heardText());
        },
        false);
}

SuggestionsWidget::~SuggestionsWidget() = default;

bool SuggestionsWidget::event(QEvent* event)
{
    // The text is built when the column is first styled, in the theme of
    // that moment.
    if (event->type() == QEvent::Polish && m_text->text().isEmpty())
        m_text->setColumnText(buildText(PictureForm::Shown), heardText());
    return QWidget::event(event);
}
