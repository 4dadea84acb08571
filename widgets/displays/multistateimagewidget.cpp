/*
 * Shows one image per named state. addState() only records a name-to-path pair. setState()
 * discards the current view and builds a new one for the stored path: a flat icon button for SVG
 * files, a label with a scaled pixmap otherwise. It then emits stateChanged.
 */
#include "widgets/displays/multistateimagewidget.h"

#include "widgets/controls/uihelper.h"
#include "widgets/helpers/mediahelper.h"
#include "widgets/theme/stylehelper.h"

#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

MultiStateImageWidget::MultiStateImageWidget(int width, int height, QWidget* parent) : QWidget(parent)
{
    m_layout = new QGridLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    setContentsMargins(0, 0, 0, 0);
    setFixedSize(width, height);
}

void MultiStateImageWidget::addState(const QString& state, const QString& imagePath)
{
    m_states.insert(state, imagePath);
}

void MultiStateImageWidget::setState(const QString& state)
{
    const auto it = m_states.constFind(state);
    if (it == m_states.constEnd() || state == m_current)
        return;

    // m_view is reset right after the layout is cleared, since it named the widget that layout
    // held.
    UIHelper::ClearLayout(m_layout, false);
    m_view = nullptr;
    m_current = state;
    const QString path = MediaHelper::resourcePath(it.value());

    if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        auto* button = new QPushButton;
        button->setFlat(true);
        button->setContentsMargins(0, 0, 0, 0);
        button->setIconSize(size());
        StyleHelper::SetButtonIcon(button, path);
        m_view = button;
    } else {
        auto* label = new QLabel;
        label->setAlignment(Qt::AlignCenter);
        const QPixmap pixmap(path);
        // A path that cannot be loaded leaves an empty label, but the state still changes and the
        // signal is still emitted.
        if (!pixmap.isNull())
            label->setPixmap(pixmap.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        m_view = label;
    }
    m_layout->addWidget(m_view, 0, 0);
    emit stateChanged(state);
}

QString MultiStateImageWidget::currentState() const
{
    return m_current;
}
