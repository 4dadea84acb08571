#pragma once

#include <QHeaderView>

// A header whose sections show a text with no room for it cut short at its
// end, an ellipsis where it was cut (a style sheet's header otherwise clips
// it on both sides, and measures a highlighted section's bold text as if it
// were plain), and give it whole in a tooltip, followed on a line of its own
// by the model's own tooltip for the section when there is one. A screen
// reader hears the whole text anyway: a header cell's name is the model's
// header text. Horizontal headers only: a vertical one is left as
// QHeaderView has it.
//
// GUI thread only.
class WholeTextHeader : public QHeaderView
{
    Q_OBJECT

public:
    explicit WholeTextHeader(Qt::Orientation orientation, QWidget* parent = nullptr);

    // Whether section `logicalIndex` shows its text cut short at its present
    // size.
    bool isCut(int logicalIndex) const;

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override;
    bool viewportEvent(QEvent* event) override;

private:
    // The section in the viewport's coordinates.
    QRect sectionRect(int logicalIndex) const;
    // The text a section of `option`'s rectangle shows: whole where it
    // fits, else cut at its end.
    QString shownText(const QStyleOptionHeader& option) const;
};
