#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

// A painted on/off switch: a track with a round knob at its left end while
// off and at its right end while on, drawn in the untoggled or the toggled
// colour. A themed switch takes its colours from the theme ("--z-btn-bg" and
// "--z-accent") and follows theme changes.
//
// The left mouse button released over the switch flips it, as does the space
// bar while it has focus and the accessibility bus's toggle action, which
// meets it as a check box; the knob slides to its new end.
class RoundToggle : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool isChecked READ getIsChecked WRITE setIsChecked NOTIFY isCheckedChanged DESIGNABLE true
                   SCRIPTABLE true STORED true)
    Q_PROPERTY(QColor untoggledColor READ getUntoggledColor WRITE setUntoggledColor NOTIFY untoggledColorChanged
                   DESIGNABLE true SCRIPTABLE true STORED true)
    Q_PROPERTY(QColor toggledColor READ getToggledColor WRITE setToggledColor NOTIFY toggledColorChanged
                   DESIGNABLE true SCRIPTABLE true STORED true)

public:
    explicit RoundToggle(QWidget* parent = nullptr, bool themed = true);
    ~RoundToggle() override;

    Q_INVOKABLE bool getIsChecked() const;
    // Store and announce the colour, also an unchanged one; the switch is not
    // repainted here (the owner sets both colours, then repaints once).
    Q_INVOKABLE void setUntoggledColor(QColor value);
    Q_INVOKABLE QColor getUntoggledColor() const;
    Q_INVOKABLE void setToggledColor(QColor value);
    Q_INVOKABLE QColor getToggledColor() const;

    void setChecked(bool value) { setIsChecked(value); }
    bool isChecked() const { return m_checked; }

    QSize sizeHint() const override;

signals:
    void isCheckedChanged(bool value);
    void clicked();
    void untoggledColorChanged(QColor value);
    void toggledColorChanged(QColor value);

public slots:
    void setIsChecked(bool value);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    friend class RoundToggleAccessible;
    void toggleByUser();

    bool m_checked = false;
    QColor m_untoggled = QColor(0x777777);
    QColor m_toggled = QColor(0x00CCFF);
    // Where the knob is drawn: 0 at the left end, 1 at the right end.
    qreal m_knob = 0;
    QVariantAnimation* m_animation = nullptr;
};
